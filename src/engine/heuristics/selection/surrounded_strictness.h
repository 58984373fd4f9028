// How strict is SH_ASSERTBLACKKINGSURROUNDED, and which safe checks has White?
#pragma once

#include "board/chessboard.h"

// The strictness of SH_ASSERTBLACKKINGSURROUNDED, and White's safe checks it looks at.
void ChooseSurroundedStrictness(TChessboard& board);
BYTE CollectSafeWhiteChecks(TChessboard& board, BYTE unused, TMove* out);
