// Forcing-move tests of the quicker-mate deepening whose depth is computed
// from the position: a white move that forces mate, the square between kings
// in opposition, a king move into opposition that forces mate, and White's
// forcing moves for the deep nodes.
#pragma once

#include "board/chessboard.h"

// White to move: after the move every black reply (a pass in one-colour play
// included) still leaves White the quicker mate within thirteen plies; a move
// that leaves Black no legal reply forces mate only when it gives check.
bool DoesMoveForceMate(TChessboard& position, const TMove& move);

// The square between the kings when they stand in opposition on a file or a
// rank (two squares apart), else 0 (a1 never lies between two kings).
int GetSquareBetweenOpposedKings(const TChessboard& position);

// With the kings at most three squares apart, a white king move into direct
// opposition forces mate.
bool HasMatingOppositionKingMove(TChessboard& position);

// White to move: the moves that check, threaten mate (in one, or in two when
// the moved man is safe after a capture), or leave a materially weaker Black
// with its king boxed in (no flight square and no move, or a single flight
// square after a capture), written to out from index 0 in generation order.
// The first argument is not read. Returns the count (out holds kMaxMoves).
BYTE ListWhiteForcingMoves(TChessboard& position, int, TMove* out);

// White to move: appends to out (holding count moves, capacity kMaxMoves) the
// captures on the square by unpinned white men that Black cannot win back at
// once and after which White threatens mate in two; a move already listed is
// not added again. Nothing is added when the square is none (255) or White is
// in check from another square. Returns the new count.
BYTE AddThreateningCapturesOnSquare(TChessboard& position, int square, BYTE count, TMove* out);

// The queen promotions (push and captures) of the white pawn on the seventh
// rank square that leave the white king safe, written to out (room for
// three). Returns their number.
BYTE ListWhitePawnQueenPromotions(const TChessboard& position, int square, TMove* out);
