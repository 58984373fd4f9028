/*
 * Decides whether a black man has a move that eases Black's game by playing each candidate on a
 * child board and testing White's answers there. HasBlackManRelievingMove stops at the first move
 * that passes both the mate-in-one test and LosesTheMan. LosesTheMan depends in turn on
 * HasNoQuietKingBoxingMove, which walks White's replies from that child, so a possible capture
 * alone does not condemn a move.
 */
#include "engine/heuristics/mobility/useful_black_moves.h"

#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/side_moves.h"
#include "board/small_patterns.h"
#include "board/square_geometry.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

bool IsCaptureOrFileChange(const TChessboard& b, const TMove& m)
{
    // The file test catches en passant, where the target square is empty; a straight pawn push
    // passes neither test.
    return b.m_aBoard[m.to] != PIECE_EMPTY || SquareFile(m.from) != SquareFile(m.to);
}

// White can take the moved man, or the black queen on a diagonal the move
// opened, or the moved man with profit, and has a quiet move boxing the king.
bool LosesTheMan(TChessboard& r)
{
    const bool bTaken = IsLastMovedPieceCapturable(r) || IsCapturableBlackQueenOnLastFromDiagonal(r);
    if (bTaken && !HasNoQuietKingBoxingMove(r))
        return true;
    return IsLastMovedBlackPieceEnPrise(r) && !HasNoQuietKingBoxingMove(r);
}

BYTE CountFlightsLifted(TChessboard& s)
{
    const int king = s.BlackKingSquare();
    // The 0 returned without a king makes the || in HasNoQuietKingBoxingMove stop before it uses
    // the negative square.
    if (king < 0)
        return 0;
    // With the king lifted he does not shield the squares behind him from a line piece.
    const TSquareLift lift(s, king);
    return CountBlackKingFlightSquares(s);
}

} // namespace

bool HasBlackManRelievingMove(TChessboard& board, int square, bool bCapturesOnly)
{
    if (square < 0 || square > 63 || !IsBlackPiece(board.m_aBoard[square]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = board.GenerateBlackPieceMoves(square, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (bCapturesOnly && !IsCaptureOrFileChange(board, moves[i]))
            continue;
        TChessboard* r = PrepareChildSlot(board);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*r, MakeBlackMove(*r, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // This result settles the question at once, so neither the mate test nor LosesTheMan is
        // run.
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (!IsMateInOne(*r) && !LosesTheMan(*r))
            return true;
    }
    return false;
}

bool HasNoQuietKingBoxingMove(TChessboard& board)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    // A quiet move that boxes the king in.
    return ForEachWhiteMove(board, moves, count, [](TChessboard& s) {
        const int king = s.BlackKingSquare();
        const bool bBoxed = CountFlightsLifted(s) == 0 || !HasBlackPieceSafeMoveFromSquare(s, king);
        return bBoxed && GetLastMoveOrderClass(s, true) == 0;
    }) != TWhiteWalkOutcome::Found;
}
