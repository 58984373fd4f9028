// With Black to move, which replies refute White's mate, or which one resists longest (the defence
// analysis)?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The defence analysis (engine/search/nodes/refutation_search.cpp): with Black to
// move, which replies refute White's mate, or which one resists longest?
// The root marks refutations and the most stubborn defence in the problem.
// Interrupted when no reply refutes and one was left unsearched (a skip of a
// reorder request served at the root), and whenever the root gave up for a
// stop or a reorder, even one lifted since: the analysis then has no verdict.
TSearchResult FindBlackDefenceAtRefutationRoot(TChessboard& board);
TSearchResult FindBlackDefenceInRefutationSearch(TChessboard& board);
TSearchResult FindBlackDefenceInRefutationSearchWithKingOnEdgeFirst(TChessboard& board);
