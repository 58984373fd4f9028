// Forcing-move tests of the quicker-mate deepening whose depth is computed
// from the position: White's forcing moves for the deep nodes. (The move that
// forces mate and the mating king move into opposition are the search core's,
// engine/search/short_mates/forcing_mate_moves.h; the square between kings in opposition
// is the board's, board/black_king_zone.h.)
#pragma once

#include "board/chessboard.h"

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
