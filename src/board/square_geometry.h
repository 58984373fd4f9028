// Pure square geometry: betweenness on a line and common neighbours.
#pragma once

#include "board/chessboard.h"

// True when a lies strictly between b and c on one rank, file or diagonal.
bool IsSquareBetween(int a, int b, int c);

// The squares next to both a and b, for two squares two king steps apart
// (Chebyshev distance 2): set[0] is the count, set[1..3] the squares. For
// squares at any other distance the set is left empty.
void GetCommonNeighbourSquares(int a, int b, BYTE (&set)[4]);
