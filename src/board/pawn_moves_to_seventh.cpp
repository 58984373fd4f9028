#include "board/pawn_moves_to_seventh.h"

#include "board/man_kinds.h"
#include "board/pin_lines.h"
#include "board/promotion_guards.h"
#include "board/square_geometry.h"

namespace {

// From T the pawn promotes on P with a safe line to the black king, in the
// position after both pawn moves (the start square and T emptied).
bool ThreatensCheckingPromotion(const TChessboard& board, int from, int t)
{
    const int king = board.BlackKingSquare();
    TChessboard after = board;
    LiftManWithCounters(after, from);
    if (after.m_aBoard[t] != PIECE_EMPTY)
        LiftManWithCounters(after, t);
    int promotions[3];
    PawnTargets(board.m_aBoard, t, 8, IsBlackManNotKing, promotions);
    // The push square must be empty on the board as it stands; the captures
    // need a black man other than the king there.
    for (const int p : promotions) {
        if (p < 0 || p == king || !AreAligned(p, king) || !IsPathClear(after.m_aBoard, p, king))
            continue;
        if (IsSquareSafeForWhiteMan(after, p))
            return true;
    }
    return false;
}

// A push only out of check; a capture also when it takes the checking man.
bool IsPawnMoveToSeventhAllowed(const TChessboard& board, int t, bool bPush)
{
    const int checker = board.m_chWhiteKingChecker;
    if (bPush)
        return checker == NO_CHECKER;
    return checker == NO_CHECKER || checker == t;
}

} // namespace

bool IsFreeOfUnpinnedBlackAttacker(const TChessboard& board, int square)
{
    BYTE attacker = 0;
    return !board.FindUnpinnedBlackAttackerExceptKing(SquareFile(square), SquareRank(square), &attacker);
}

bool IsSquareSafeForWhiteMan(const TChessboard& board, int square)
{
    if (!IsFreeOfUnpinnedBlackAttacker(board, square))
        return false;
    const int king = board.BlackKingSquare();
    if (king < 0 || KingDistance(square, king) > 1)
        return true;
    BYTE attacker = 0;
    return board.FindWhiteAttackerMarkPinned(SquareFile(square), SquareRank(square), &attacker);
}

BYTE ListWhitePawnMovesToSeventhRank(const TChessboard& board, TMove* out)
{
    const int king = board.BlackKingSquare();
    BYTE count = 0;
    if (king < 0 || board.m_chWhiteKingChecker == DOUBLE_CHECK)
        return count;
    for (int s = 40; s < 48; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN)
            continue;
        int targets[3];
        PawnTargets(board.m_aBoard, s, 8, IsBlackManNotKing, targets);
        for (int k = 0; k < 3; ++k) {
            const int t = targets[k];
            if (t < 0 || !IsPawnMoveToSeventhAllowed(board, t, k == 0) || !IsFreeOfPinFor(board, s, t, true))
                continue;
            // The black attackers see the board with the pawn's square empty;
            // the white defenders without the pawn at all.
            TChessboard lifted = board;
            lifted.m_aBoard[s] = PIECE_EMPTY;
            if (!IsFreeOfUnpinnedBlackAttacker(lifted, t))
                continue;
            --lifted.m_nWhitePawns;
            if (!IsSquareSafeForWhiteMan(lifted, t) || !ThreatensCheckingPromotion(board, s, t))
                continue;
            out[count++] = TMove{static_cast<BYTE>(s), static_cast<BYTE>(t), 0, 0};
        }
    }
    return count;
}
