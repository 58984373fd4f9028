// Does White mate within the plies left below the root of the defence analysis?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The defence analysis (engine/search/nodes/refutation_search.cpp): with Black to
// move, which replies refute White's mate, or which one resists longest?
// The root marks refutations and the most stubborn defence in the problem.
TSearchResult FindWhiteMateInRefutationSearch(TChessboard& board, bool bProbeRegister);
