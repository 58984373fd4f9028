// Has a white figure a move in a given direction?
#pragma once

#include "board/chessboard.h"

// STAND-IN declaration (board/white_figure_locks.cpp) until its owner declares it.
bool HasWhiteFigureDirectionalMove(const TChessboard& board, int square, BYTE unused = 0);
