// Has a white figure a move in a given direction?
#pragma once

#include "board/chessboard.h"

// The white figure on the square has a move that gives a safe check (the
// body is engine/heuristics/safe_checking_move.cpp).
bool HasWhiteFigureDirectionalMove(const TChessboard& board, int square, BYTE unused = 0);
