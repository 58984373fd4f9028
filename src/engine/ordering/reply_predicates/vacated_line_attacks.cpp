#include "engine/ordering/reply_predicates/vacated_line_attacks.h"

#include "board/attack_lists.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"

namespace {

bool IsEdgeLine(int line) { return line == 0 || line == 7; }

// The line from the black king through s can run on beyond s, so a white
// slider there could pin the man on s.
bool CanBePinnedOn(const TChessboard& b, int s, int vacated)
{
    const int k = b.BlackKingSquare();
    if (k < 0 || !AreAligned(s, k))
        return false;
    const int sf = SquareFile(s), sr = SquareRank(s), kf = SquareFile(k), kr = SquareRank(k);
    const int vf = SquareFile(vacated), vr = SquareRank(vacated);
    // The king on the attack line itself: whatever pins it, it is not this line's business.
    if ((sr - vr) * (sf - kf) == (sf - vf) * (sr - kr))
        return false;
    if (!IsEdgeLine(sf) && !IsEdgeLine(sr))
        return true;
    const bool bSharedEdge = (IsEdgeLine(sf) && sf == kf) || (IsEdgeLine(sr) && sr == kr);
    return IsBlackKingOnEdge(b) && bSharedEdge;
}

// The attacker on s is safe: covered by a black man with the target read as
// empty, or by its king when only one white man attacks it.
bool IsAttackerCovered(TChessboard& b, int s, int target)
{
    BYTE list[kMaxAttackListEntries];
    {
        predicatesteps::TLiftedMan lifted(b, target);
        if (b.FindUnpinnedBlackAttackerExceptKing(SquareFile(s), SquareRank(s), list))
            return true;
    }
    if (KingDistance(b.BlackKingSquare(), s) > 1)
        return false;
    return b.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(s), SquareRank(s), list) <= 1;
}

} // namespace

BYTE ScanLineFromVacatedSquare(TChessboard& board, int targetFile, int targetRank)
{
    const int vacated = board.m_LastMove.from;
    const int df = Sign(SquareFile(vacated) - targetFile), dr = Sign(SquareRank(vacated) - targetRank);
    if (df == 0 && dr == 0)
        return NO_SQUARE;
    int f = SquareFile(vacated) + df, r = SquareRank(vacated) + dr;
    while (OnBoard(f, r) && board.m_aBoard[MakeSquare(f, r)] == PIECE_EMPTY)
        f += df, r += dr;
    if (!OnBoard(f, r))
        return NO_SQUARE;
    const int s = MakeSquare(f, r);
    const BYTE man = board.m_aBoard[s];
    const BYTE lineBit = df != 0 && dr != 0 ? TYPE_BISHOP : TYPE_ROOK;
    if (!IsBlackPiece(man) || PieceType(man) == TYPE_KNIGHT || (man & lineBit) == 0)
        return NO_SQUARE;
    if (CanBePinnedOn(board, s, vacated) && board.IsPinnedToBlackKing(f, r))
        return NO_SQUARE;
    return IsAttackerCovered(board, s, MakeSquare(targetFile, targetRank)) ? static_cast<BYTE>(s) : NO_SQUARE;
}
