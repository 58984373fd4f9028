// Is the black king stuck on the edge after its last step?
#pragma once

#include "board/chessboard.h"

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/nodes/candidate_moves.cpp).
bool IsBlackKingStuckAfterEdgeStep(const TChessboard& board);

// After White's move: Black's last king move left it stuck on the edge.
bool TestLastBlackKingMoveSpecialCase(TChessboard& board);
