// Whether one legal white move makes a white man other than the king attack
// a square: the moved man itself, or a white slider whose line the move
// opens (CanWhiteMoveCoverSquare).
#pragma once

#include "board/chessboard.h"

// One legal white move after which a white man other than the king attacks
// the square (board/cover_square.cpp).
bool CanWhiteMoveCoverSquare(const TChessboard& board, int file, int rank);
