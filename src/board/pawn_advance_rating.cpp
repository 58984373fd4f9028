// How well a white pawn's advance holds its new square: whether the move may
// be played and how much material White keeps there when Black takes.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/pawn_advance_rating.h"

namespace {

constexpr BYTE kNothingTakes = 8;

// The cheapest man of the listed squares (marks stripped), 0 for none.
int CheapestValue(const TChessboard& b, const BYTE* list, int count)
{
    int best = 0;
    for (int i = 0; i < count; ++i) {
        const int v = PieceValue(b.m_aBoard[list[i] & 63]);
        if (best == 0 || v < best)
            best = v;
    }
    return best;
}

} // namespace

void RateWhitePawnAdvance(const TChessboard& board, BYTE (&out)[2], int pawnFile, int pawnRank, int targetFile, int targetRank)
{
    out[0] = 0;
    out[1] = 0;
    const int s = MakeSquare(pawnFile, pawnRank);
    const int t = MakeSquare(targetFile, targetRank);
    if (board.m_chWhiteKingChecker != NO_CHECKER && board.m_chWhiteKingChecker != t)
        return;
    const int w = board.WhiteKingSquare();
    const int pinLine = LineStep(w, s);
    if (pinLine != 0 && LineStep(w, t) != pinLine && board.IsPinnedToWhiteKing(pawnFile, pawnRank))
        return;
    // The questions are asked with the pawn gone from its square, on a copy.
    const TChessboard lifted = CopyWithSquareEmptied(board, s);
    BYTE takers[kMaxAttackListEntries];
    const int menTaking = lifted.ListUnpinnedBlackAttackersExceptKing(targetFile, targetRank, takers);
    const int k = lifted.BlackKingSquare();
    const bool bKingTakes = k >= 0 && KingDistance(k, t) == 1 && !lifted.IsSquareAttackedByWhite(targetFile, targetRank);
    const int count = menTaking + (bKingTakes ? 1 : 0);
    if (count == 0) {
        out[0] = 1;
        out[1] = kNothingTakes;
    } else if (count == 1) {
        BYTE supporter[kMaxAttackListEntries];
        if (lifted.FindUnpinnedWhiteAttackerExceptKing(targetFile, targetRank, supporter) || (w >= 0 && KingDistance(w, t) == 1)) {
            out[0] = 1;
            out[1] = static_cast<BYTE>(bKingTakes ? kNothingTakes : PieceValue(lifted.m_aBoard[takers[0] & 63]) - 1);
        }
    } else {
        BYTE supporters[kMaxAttackListEntries];
        const int n = lifted.ListUnpinnedWhiteAttackersExceptKing(targetFile, targetRank, supporters);
        const int supporter = CheapestValue(lifted, supporters, n);
        const int taker = menTaking > 0 ? CheapestValue(lifted, takers, menTaking) : PieceValue(BLACK_KING);
        if (n > 0 && supporter < taker) {
            out[0] = 1;
            out[1] = static_cast<BYTE>(taker - supporter - 1);
        }
    }
}
