// Are the blocking figures of SH_DONTLETFIGUREUNBLOCK still walled in after White's move?
#pragma once

#include <algorithm>

#include "board/chessboard.h"

// A count read from the blocking-figure list, which holds eight entries, is
// never taken above eight.
inline int ClampedBlockingFigureCount(BYTE n) { return std::min<int>(n, 8); }

// After White's move next to a listed figure: every listed figure still on its
// square (the position's current squares are refreshed on the way) and walled
// in by black men.
bool AreBlockingFiguresStillEnclosed(TChessboard& board);
