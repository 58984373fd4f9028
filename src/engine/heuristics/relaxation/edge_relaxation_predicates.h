// Do the edge settings still fit when the relaxation looks at them, or should it switch to another
// edge setting?
#pragma once

#include "board/chessboard.h"

// The edge tests of the relaxation.
bool IsLoneQueenEdgeSettingIntact(TChessboard& board);
bool ShouldSwitchToExtEdge(TChessboard& board);
bool SuitsAssertBlackKingSurrounded(const TChessboard& board);
bool TrySetEdgeInclCorner(TChessboard& board);
