// Does the FindForcedMate passes' custom mode fit the position?
#pragma once

#include "board/chessboard.h"

// Switches the FindForcedMate passes to the custom mode where the rule finds it fits.
void DecideFindForcedMateCustom(TChessboard& board);

// Black pawns on the ranks 2 to n + 1.
BYTE CountBlackPawnsOnLowRanks(const TChessboard& board, int n);
