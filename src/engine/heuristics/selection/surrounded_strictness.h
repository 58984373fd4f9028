// Surrounded strictness: operations on the position defined in surrounded_strictness.cpp.
#pragma once

#include "board/chessboard.h"

// The strictness of SH_ASSERTBLACKKINGSURROUNDED, and White's safe checks it looks at.
void ChooseSurroundedStrictness(TChessboard& board);
BYTE CollectSafeWhiteChecks(TChessboard& board, BYTE unused, TMove* out);
