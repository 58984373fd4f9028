// Checker capture promotion: operations on the position defined in checker_capture_promotion.cpp.
#pragma once

#include "board/chessboard.h"

// Exceptions of the surrounded-king section.
bool CanWhiteTakeCheckerAndForcePromotion(TChessboard& board, int checkerSquare);
