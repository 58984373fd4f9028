// Check information of both kings and the left-right mirror of a position
// (members of TChessboard, declared in chessboard.h).
#pragma once

#include "board/chessboard.h"

// Square of the left-right mirror of a square (file a <-> h, rank kept).
constexpr int MirrorSquareFile(int sq) { return (sq & 0xF8) + 7 - (sq & 7); }
