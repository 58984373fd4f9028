// The node's promotion pawn: a white pawn on the seventh rank that promotes at
// once without Black taking the new piece. The evaluation pass scales its
// scores by it and hands it to every per-move record.
#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"
#include "board/capture_safety.h"
#include "engine/ordering/preevaluation/safe_promotion_scan.h"

namespace {

// Black (not in check) could take a man arriving on the square.
bool CanBlackTakeArrivingMan(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int k = p.BlackKingSquare();
    if (k >= 0 && KingDistance(k, square) <= 1 && !p.IsSquareAttackedByWhite(f, r))
        return true;
    BYTE attacker = 0;
    return p.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
}

// The pawn on `from` may not go to `to`: it is pinned to its king and the
// move leaves the line of the pin.
bool IsPromotionPinned(const TChessboard& p, int from, int to)
{
    const int king = p.WhiteKingSquare();
    if (!CanManBePinnedToKing(from, king))
        return false;
    const int dx = SquareFile(from) - SquareFile(king), dr = SquareRank(from) - SquareRank(king);
    // A push keeps a file, a capture keeps the diagonal it runs along.
    if ((SquareFile(from) - SquareFile(to)) * dr == (SquareRank(from) - 7) * dx)
        return false;
    return p.IsPinnedToWhiteKing(SquareFile(from), SquareRank(from));
}

bool PushesSafely(TChessboard& p, int pawn)
{
    const int to = pawn + 8;
    if (p.m_aBoard[to] != PIECE_EMPTY)
        return false;
    bool bTakeable = false;
    {
        const TPieceLiftGuard lift(p, pawn);
        bTakeable = CanBlackTakeArrivingMan(p, to);
    }
    return !bTakeable && !IsPromotionPinned(p, pawn, to);
}

// Capture onto `to` (one file towards `side`, -1 or 1). When Black could take
// back there, the capture still counts when the other white pawn that reaches
// the square leaves Black at most one attacker of it.
bool CapturesSafely(TChessboard& p, int pawn, int side)
{
    const int to = pawn + 8 + side;
    if (!IsBlackPiece(p.m_aBoard[to]))
        return false;
    const int f = SquareFile(to), r = SquareRank(to);
    const int partner = pawn + 2 * side;
    bool bTakeable = false;
    bool bPartnerCovers = false;
    {
        const TPieceLiftGuard lift(p, pawn);
        bTakeable = CanBlackTakeArrivingMan(p, to);
        if (bTakeable && CanWhitePawnCaptureOnSquare(p, f, r) && p.m_aBoard[partner] == WHITE_PAWN) {
            const TPieceLiftGuard liftPartner(p, partner);
            BYTE attackers[kMaxAttackListEntries];
            bPartnerCovers = p.ListUnpinnedBlackAttackersWithXRays(f, r, attackers) <= 1;
        }
    }
    if (!bTakeable)
        return !IsPromotionPinned(p, pawn, to);
    return bPartnerCovers;
}

bool PromotesSafely(TChessboard& p, int pawn)
{
    const int file = SquareFile(pawn);
    if (PushesSafely(p, pawn))
        return true;
    if (file > 0 && CapturesSafely(p, pawn, -1))
        return true;
    return file < 7 && CapturesSafely(p, pawn, 1);
}

// In check only the capture of a checker on the eighth rank can promote.
bool PromotesByTakingCheckerUnpinned(TChessboard& p, int pawn)
{
    const int checker = p.m_chWhiteKingChecker;
    if (checker == DOUBLE_CHECK || checker < 56)
        return false;
    const int file = SquareFile(pawn);
    if (!(file > 0 && checker == pawn + 7) && !(file < 7 && checker == pawn + 9))
        return false;
    bool bTakeable = false;
    {
        const TPieceLiftGuard lift(p, pawn);
        bTakeable = CanBlackTakeArrivingMan(p, checker);
    }
    return !bTakeable && !IsPromotionPinned(p, pawn, checker);
}

} // namespace

BYTE FindSafePromotionPawn(TChessboard& board)
{
    const bool bInCheck = board.m_chWhiteKingChecker != NO_CHECKER;
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        if (bInCheck ? PromotesByTakingCheckerUnpinned(board, pawn) : PromotesSafely(board, pawn))
            return static_cast<BYTE>(pawn);
    }
    return NO_SQUARE;
}
