// White figure locks: operations on the position defined in white_figure_locks.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations (board/white_figure_locks.cpp) of the locks of single white
// figures and the forced promotion of a white pawn, until their owners declare them.
bool IsWhitePawnPromotionThreat(const TChessboard& board, int square);
