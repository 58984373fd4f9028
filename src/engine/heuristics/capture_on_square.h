// Capture on square: operations on the position defined in capture_on_square.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services whose owners are not built yet (see their bodies).
bool CanBlackCaptureOnSquare(const TChessboard& board, int file, int rank);
