// Has White a pawn far enough on to relax the edge heuristics?
#pragma once

#include "board/chessboard.h"

// White has a pawn far enough on to relax the edge heuristics (either side to move).
bool HasPawnForEdgeRelaxation(TChessboard& board);
