// Tests of locked positions: black men frozen behind pawns, squares White
// cannot use, and white bishops and rooks shut in by blocked pawns (members
// declared in board/chessboard.h).
#pragma once

#include "board/chessboard.h"

// A white pawn whose square in front holds a black man and which has no black
// man to take diagonally in front.
bool IsBlockedWhitePawn(const TChessboard& position, int square);
