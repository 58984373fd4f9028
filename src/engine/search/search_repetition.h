// The repetition test of the auxiliary searches: does a position just reached
// repeat an earlier position of the search's line?
#pragma once

#include "board/chessboard.h"

// Walks back from the position two plies at a time, from four plies back, as
// long as every move on the way is reversible (no pawn moved, nothing taken).
// The first earlier position with the same squares and the same black castling
// rights decides: the repeat counts when it lies inside the search (plies left
// not 0 and not above the plies at the start).
bool DoesPositionRepeatInSearch(const TChessboard& position);
