// Whether White holds a new queen or will at once: the queen-promotion marks
// of the line, then the scan of White's 7th-rank pawns for a promotion onto a
// square where the new queen stays (declared in engine/heuristics/verdict/immediate_promotion.h).
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/man_kinds.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "board/capture_safety.h"
#include "engine/heuristics/verdict/immediate_promotion.h"

namespace {

using predicatesteps::TLiftedMan;

// Black may take on the square: only an unpinned black man other than the
// king, or the king onto a square White does not guard.
bool IsTargetTaken(const TChessboard& b, int to)
{
    const int f = SquareFile(to), r = SquareRank(to);
    const int king = b.BlackKingSquare();
    const bool bKingNext = king >= 0 && KingDistance(king, to) <= 1;
    const signed char checker = b.m_chBlackKingChecker;
    if (checker != NO_CHECKER && checker != to)
        // In check from elsewhere only the king may take, off its square.
        return bKingNext && !b.IsSquareAttackedByWhiteIgnoringSquare(f, r, king);
    if (bKingNext && !b.IsSquareAttackedByWhite(f, r))
        return true;
    BYTE attacker[kMaxAttackListEntries];
    return b.FindUnpinnedBlackAttackerExceptKing(f, r, attacker);
}

// An unsafe capture target still holds when a second pawn two files away on
// the 7th rank can take back there and Black has at most one taker.
bool IsCaptureBackedBySecondPawnWithFirstLifted(TChessboard& b, int from, int to)
{
    const int second = from + 2 * (to - from - 8); // two files away on the capture's side
    if (SquareFile(to) == 0 || SquareFile(to) == 7 || b.m_aBoard[second] != WHITE_PAWN)
        return false;
    const int f = SquareFile(to), r = SquareRank(to);
    TLiftedMan first(b, from);
    if (!CanWhitePawnCaptureOnSquare(b, f, r))
        return false;
    TLiftedMan backer(b, second);
    BYTE takers[kMaxAttackListEntries];
    return b.ListUnpinnedBlackAttackersWithXRays(f, r, takers) <= 1;
}

bool CanPawnPromoteOnto(TChessboard& b, int from, int to, bool bCapture)
{
    if (IsWhiteMoveBlockedByPin(b, from, to))
        return false;
    if (IsWhiteArrivalSafe(b, from, to))
        return true;
    return bCapture && IsCaptureBackedBySecondPawnWithFirstLifted(b, from, to);
}

bool CanPawnPromoteNow(TChessboard& b, int from)
{
    const int f = SquareFile(from);
    const signed char checker = b.m_chWhiteKingChecker;
    if (checker != NO_CHECKER) {
        // Only a capture of the checker on the 8th rank meets the check.
        if (checker == DOUBLE_CHECK || SquareRank(checker) != 7 || std::abs(SquareFile(checker) - f) != 1)
            return false;
        return !IsWhiteMoveBlockedByPin(b, from, checker) && IsWhiteArrivalSafe(b, from, checker);
    }
    if (b.m_aBoard[from + 8] == PIECE_EMPTY && CanPawnPromoteOnto(b, from, from + 8, false))
        return true;
    if (f > 0 && IsBlackManNotKing(b.m_aBoard[from + 7]) && CanPawnPromoteOnto(b, from, from + 7, true))
        return true;
    return f < 7 && IsBlackManNotKing(b.m_aBoard[from + 9]) && CanPawnPromoteOnto(b, from, from + 9, true);
}

} // namespace

bool IsWhiteArrivalSafe(TChessboard& board, int from, int to)
{
    TLiftedMan mover(board, from);
    return !IsTargetTaken(board, to);
}

bool HasWhiteImmediatePromotion(TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return false;
    for (int square = 48; square < 56; ++square)
        if (board.m_aBoard[square] == WHITE_PAWN && CanPawnPromoteNow(board, square))
            return true;
    return false;
}

bool IsWhiteQueenAssured(TChessboard& board, BYTE)
{
    if (board.m_nWhiteQueens != 0 && HasMark(board, kMarkWhiteQueenPromotion))
        return true;
    return HasWhiteImmediatePromotion(board);
}

bool IsWhiteQueenAssuredByLastMove(TChessboard& board)
{
    if (board.m_nWhiteQueens != 0 && board.m_pParent != nullptr && board.m_pParent->m_LastMove.Promotion() == TYPE_QUEEN)
        return true;
    return HasWhiteImmediatePromotion(board);
}
