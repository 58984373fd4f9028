// Does White mate against every black reply, with the analysis log written (the logging twin of the
// black node)?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// Black-node search (engine/search/black_node*.cpp): Black to move, does White mate
// against every reply within the plies left? 1 mate, 0 no mate, 252 end of forcing
// depth, 253 repetition on the path, 254 undecided, 255 doubtful.
TSearchResult FindBlackDefenceWithLog(TChessboard& board);

// Runs the node with the black king kept on the edge first, then without.
TSearchResult FindBlackDefenceWithLogWithKingOnEdgeFirst(TChessboard& board);
