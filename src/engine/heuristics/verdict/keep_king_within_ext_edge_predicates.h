// Is the extended-edge verdict doubtful: a queen fork, the squares two king steps away the king
// reaches?
#pragma once

#include "board/chessboard.h"

// Tests of the extended-edge section: White's lone queen wins the black figure
// on (file, rank) with a checking fork or capture; the squares two king steps
// away the black king reaches over free neighbours; the next black figure
// after the square (255 starts at a1), 255 when none.
bool IsDoubtfulKeepKingWithinExtEdgeA(TChessboard& board, int file, int rank);
BYTE IsDoubtfulKeepKingWithinExtEdgeB(TChessboard& board);
BYTE FindNextBlackFigureSquare(const TChessboard& board, int square);
