// Bishop reach tests (bishop_reach.cpp): whether a bishop can come into the 7 x 7
// block around a square over free diagonals, and whether it has a step next to the
// black king or into the centre of the board.
#pragma once

#include "board/chessboard.h"

// The bishop on the first square stands in the block of files and ranks within
// three of the centre square (clipped to the board) or one step outside it, or a
// free diagonal run of the needed length leads towards the block within the
// slack the block's width allows. Reads only the 64 squares.
bool CanBishopReachZoneAroundSquare(const TChessboard& board, int bishopSquare, int centreSquare);

// The bishop on the square (white when it is a white bishop, else black) has a
// diagonal step onto a square next to the black king (whatever stands there), or a
// step its pin allows onto a square of files c-f and ranks 3-6 that its own side
// does not hold.
bool CanBishopStepTowardsCentre(const TChessboard& board, int bishopSquare);
