// Does Black survive every attack made of checks alone within a few plies?
// Checks whose checking man Black can simply take are not followed; the
// last white ply asks for a safe check that does not repeat the position.
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/white_answers/checking_mate_escape.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Black takes the checking man on the square: the king safely, a free man, or
// en passant a white pawn that has just made its double step.
bool CanBlackTakeChecker(TChessboard& b, int square)
{
    if (ordering::CanBlackTakeAtOnce(b, square))
        return true;
    if (b.m_aBoard[square] != WHITE_PAWN || b.m_LastMove.to != square || b.m_LastMove.from + 16 != square)
        return false;
    for (const int df : {-1, 1}) {
        const int f = SquareFile(square) + df;
        const int s = MakeSquare(f, SquareRank(square));
        if (f >= 0 && f < 8 && IsBlackPawnByte(b.m_aBoard[s]) &&
            b.DoesBlackEnPassantExposeKing(TMove{static_cast<BYTE>(s), static_cast<BYTE>(square - 8), 0, 0}) == 0)
            return true;
    }
    return false;
}

// A check not worth following: the checking man falls at once, or, after a
// discovered check, the man that moved stands unguarded next to the king.
bool IsCheckAnsweredAtOnce(TChessboard& b, int to)
{
    const int c = b.m_chBlackKingChecker;
    if (c == DOUBLE_CHECK)
        return false;
    if (CanBlackTakeChecker(b, c))
        return true;
    if (c == to)
        return false;
    const int k = b.BlackKingSquare();
    if (KingDistance(k, to) != 1)
        return false;
    predicatesteps::TLiftedMan lifted(b, k);
    return !b.IsSquareAttackedByWhiteScanningLines(SquareFile(to), SquareRank(to));
}

} // namespace

BYTE EscapesCheckingMate(TChessboard& board, int plies)
{
    TMove moves[kMaxMoves];
    if (!board.IsWhiteToMove()) {
        const BYTE count = ordering::GenerateBlackTrialMoves(board, moves);
        const bool bCaught = AreRepliesAnswered(board, moves, count, [plies](TChessboard& child) {
            return EscapesCheckingMate(child, plies - 1) == 0;
        });
        return bCaught ? 0 : 1;
    }
    if (plies <= 1)
        return HasNonRepeatingWhiteSafeCheck(board) ? 0 : 1;
    const BYTE count = board.GenerateWhiteCheckingMoves(moves);
    // A check that Black neither answers at once nor escapes.
    const TWhiteWalkOutcome outcome = ForEachWhiteMove(board, moves, count, [plies](TChessboard& child, TMove& move) {
        return child.m_chBlackKingChecker != NO_CHECKER && !IsCheckAnsweredAtOnce(child, move.to) &&
               EscapesCheckingMate(child, plies - 1) == 0;
    });
    return outcome == TWhiteWalkOutcome::Found ? 0 : 1;
}
