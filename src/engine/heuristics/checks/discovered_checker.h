// The white slider a white move uncovers on the black king.
#pragma once

#include "board/chessboard.h"

// White to move: the square of the white slider that checks the black king
// once the move's man leaves its square, or -1. For an en passant capture the
// pawn's own line test; otherwise the man's square must share a line with the
// black king over empty squares, the move must leave that line, and the first
// man beyond it must be a white rook or queen on a rank or file, a white
// bishop or queen on a diagonal.
int FindDiscoveredWhiteChecker(const TChessboard& board, const TMove& move);
