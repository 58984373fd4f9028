// Whether Black, to move, can take the white man on a square: the capture test
// the pre-evaluation of White's moves asks of a position and of the positions
// after each white move.
#pragma once

#include "board/chessboard.h"

// The king takes where White does not cover the square (its own square read
// as empty when a man elsewhere checks), an unpinned man takes, or a pawn
// takes en passant the white pawn that has just stepped two squares.
bool CanBlackTakeOnSquareOrEnPassant(TChessboard& position, int square);
