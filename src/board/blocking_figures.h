// Blocking figures: operations on the position defined in blocking_figures.cpp.
#pragma once

#include "board/chessboard.h"

// A black bishop, rook or queen that reached a square next to its home by the given
// steps: could it go on out of the home zone (board/blocking_figures.cpp)?
bool CanBlockingFigureLeaveHomeZone(const TChessboard& board, int home, int square, BYTE piece, int fileStep, int rankStep);
