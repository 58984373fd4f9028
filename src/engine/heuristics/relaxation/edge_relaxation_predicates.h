// Edge relaxation tests: operations on the position defined in edge_relaxation_predicates.cpp.
#pragma once

#include "board/chessboard.h"

// The edge tests of the relaxation.
bool IsLoneQueenEdgeSettingIntact(TChessboard& board);
bool ShouldSwitchToExtEdge(TChessboard& board);
bool SuitsAssertBlackKingSurrounded(const TChessboard& board);
bool TrySetEdgeInclCorner(TChessboard& board);
