// Whether Black can take a man on a square.
#pragma once

#include "board/chessboard.h"

// The black king stands next to the square (or on it) and White does not
// cover it, or an unpinned black man other than the king attacks it.
bool CanBlackCaptureOnSquare(const TChessboard& board, int file, int rank);
