// Is the position the rook-pair edge pattern, and how do the two rooks stand on the edge?
#pragma once

#include "board/chessboard.h"

// The rook-pair edge pattern (rook_pair_edge_pattern.cpp).
bool IsRookPairPattern(const TChessboard& board);
BYTE CountRookPairCheckLines(const TChessboard& position);
BYTE FindRookPairEdgeRank(const TChessboard& board, BYTE& usedRook);
BYTE FindRookPairEdgeFile(const TChessboard& board, BYTE& usedRook);
BYTE EvaluateRookPair(const TChessboard& board, int edgeFile, int edgeRank);
