// Does White mate within the plies left, with the analysis log written (the logging twin of the white
// node)?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// White-node search (engine/search/nodes/white_node.cpp): White to move, does White mate
// within the plies left against every defence? 0 no, 1 mate, 253 repetition on the
// path, 255 doubtful. Kind 0 is the main search; Log selects the analysis-log twin.
TSearchResult FindWhiteMateWithLog(TChessboard& board, bool bProbeRegister = true);
