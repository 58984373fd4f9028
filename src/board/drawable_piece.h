// Which square codes the board painter may draw.
#pragma once

#include "board/chessboard.h"

// True for an empty square, a king, pawn, bishop, rook, queen or knight of one
// colour, and a black pawn carrying the marker bit 0x20; a code with no colour
// bit or with both is not drawable.
bool IsDrawablePieceCode(BYTE code);
