// Can Black force a material gain within the plies against White's replies, and what does White's best
// capture win?
#pragma once

#include "board/chessboard.h"

// Black wins at least `goal` within the plies against White's replies; at
// the top (out list given) the count of such moves (black_material_gain.cpp).
BYTE CanBlackForceMaterialGain(TChessboard& board, int plies, int goal, int balance, TMove* out);
BYTE GetBestWhiteCaptureValue(const TChessboard& board);
