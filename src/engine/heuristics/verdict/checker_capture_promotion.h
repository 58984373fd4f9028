// Can White take the checking man and force a promotion (an exception of the surrounded-king section)?
#pragma once

#include "board/chessboard.h"

// Exceptions of the surrounded-king section.
bool CanWhiteTakeCheckerAndForcePromotion(TChessboard& board, int checkerSquare);
