// Moves the Sea snake king walk adds beside the king's steps: moves of the
// white men that arrived on recorded squares and keep Black as tied as before,
// the walking pawns' moves, and moves of the white men that keep the squares
// they alone contest covered.
#pragma once

#include "board/chessboard.h"

// Writes to out (up to kMaxMoves) the moves of the men on the recorded
// arrivals (followed when they have moved on) that leave Black no more moves
// than a White pass would, or take on an arrival trigger, then the walking
// pawns' moves, without the moves that would give a boxed-in black king
// room; the number written. White must not be in check. Uses the next plies'
// slots; the position is left as it was.
BYTE CollectRecordedMenMoves(TChessboard& board, TMove* out);

// Appends (up to kMaxMoves in all) the moves of the white men of the problem's
// target sets after which every listed square a still unmoved black figure
// could then reach stays attacked by White; the new count.
BYTE AddMovesKeepingTargetSquaresCovered(const TChessboard& board, BYTE count, TMove* moves);
