// Distances of a diagonal slider over the board: a service of the auxiliary
// sub-searches that the pre-evaluation's queen-against-bishop measure asks.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// Extends the distance map
// (moves of a diagonal slider, 255 unreached) breadth-first from the frontier
// along diagonal slides; a black man blocks a slide except on the target
// square. Afterwards the target's entry holds its distance.
void ComputeDiagonalRouteDistances(const TChessboard& position, BYTE (&distances)[64], const TSquareList65& frontier, int target);
