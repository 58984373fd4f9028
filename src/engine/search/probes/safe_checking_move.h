// Has a white figure a move in a given direction?
#pragma once

#include "board/chessboard.h"

// The white man on the square has a checking move Black cannot answer by
// taking it; the checks are built from the geometry of the two kings.
bool HasWhiteFigureDirectionalMove(const TChessboard& board, int square, BYTE unused = 0);
