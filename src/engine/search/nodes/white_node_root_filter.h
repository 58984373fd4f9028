// Does White mate within the plies left, and with which first move (the root filter of a sub-search)?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// RootFilter: the first node of a sub-search that must also name its mating
// move (engine/search/nodes/white_node_root_filter.cpp): no register probe at its
// entry, the pattern mate in one at one ply, and the mating move written to
// the context's mating-move field.
TSearchResult FindWhiteMateWithRootFilter(TChessboard& board, bool bProbeRegister = true);
TSearchResult FindWhiteMateInRefutationSearchWithRootFilter(TChessboard& board, bool bProbeRegister = true);
