// Passes made on copies in the search context's child slots: what the probes
// that let one side pass play on. They need only the search context.
#pragma once

#include "board/chessboard.h"

// The context's child slot can hold a copy of the position.
bool HasChildSlot(const TChessboard& position);

// Copies the position into its child slot and lets the side to move pass there:
// plies left minus 1, last move from = to = the passing king's square, the
// ply's repetition word cleared, the other king's checker kept from the
// position. nullptr when the position has no context, no such king, no plies
// left or more plies than the context holds.
TChessboard* MakeBlackPassOnChildCopy(const TChessboard& position);
TChessboard* MakeWhitePassOnChildCopy(const TChessboard& position);
