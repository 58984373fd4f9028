// Does Black survive every line of White's checks within the plies?
#pragma once

#include "board/chessboard.h"

// White to move: Black survives every line of checks within the plies (checking_mate_escape.cpp).
BYTE EscapesCheckingMate(TChessboard& board, int plies);
