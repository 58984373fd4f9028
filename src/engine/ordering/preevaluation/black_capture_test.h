// Whether Black, to move, can take the white man on a square: the capture test
// the pre-evaluation of White's moves asks of a position and of the positions
// after each white move.
#pragma once

#include "board/chessboard.h"

bool CanBlackTakeOnSquare(TChessboard& position, int square);
