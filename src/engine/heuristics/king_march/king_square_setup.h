// The setting of a king-square verification: the white king placed on the
// square, the described black man found, White's turn passed.
#pragma once

#include "board/chessboard.h"

struct TSeaSnakeDescriptor;

// White to move: passes White's turn on the next slot (last move the white
// king's square to itself, White not in check); nullptr without a slot.
TChessboard* PassWhiteTurn(TChessboard& board);

// Where the descriptor's black man stands: its first square, its second, or
// where the descriptor's search finds it; 255 when nowhere (or no first square).
BYTE FindDescribedBlackMan(const TChessboard& board, const TSeaSnakeDescriptor& descriptor);

// Puts the white king on the square for a verification: the man there taken
// off (counters and white piece lists kept true; a square of the blocking-figure
// list switches SH_DONTLETFIGUREUNBLOCK off), the king's fields set, and the
// black king's checker set to the first white attacker when there is one.
void PlaceWhiteKingForVerification(TChessboard& board, int square);
