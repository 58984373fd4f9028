// Is a white pawn's step or capture onto a square playable, and what material does White keep there?
#pragma once

#include "board/chessboard.h"

// A white pawn's step or capture onto the target: {playable, material White
// then keeps on the target, 8 when nothing can take} (board/pawn_advance_rating.cpp).
void RateWhitePawnAdvance(const TChessboard& board, BYTE (&out)[2], int pawnFile, int pawnRank, int targetFile, int targetRank);
