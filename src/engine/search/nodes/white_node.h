// Does White, to move, mate within the plies left against every defence? The
// white node of the mate search: FindWhiteMate and the node template it runs,
// declared here, one instance per search kind, analysis log and root filter.
#pragma once

#include "board/chessboard.h"
#include "engine/search/nodes/search_kinds.h"
#include "engine/search/search_results.h"

// White-node search (engine/search/nodes/white_node.cpp): White to move, does White mate
// within the plies left against every defence? 0 no, 1 mate, 253 repetition on the
// path, 255 doubtful. Kind 0 is the main search; Log selects the analysis-log twin.
TSearchResult FindWhiteMate(TChessboard& board, bool bProbeRegister = true);

// RootFilter: the first node of a sub-search that must also name its mating
// move (engine/search/nodes/white_node_root_filter.cpp): no register probe at its
// entry, the pattern mate in one at one ply, and the mating move written to
// the context's mating-move field.
template <int Kind, bool Log, bool RootFilter = false>
TSearchResult FindWhiteMateNode(TChessboard& board, bool bProbeRegister);

// white_node.cpp holds the plain instance, white_node_log.cpp the logging one.
extern template TSearchResult FindWhiteMateNode<kSearchKindMain, false>(TChessboard&, bool);
extern template TSearchResult FindWhiteMateNode<kSearchKindMain, true>(TChessboard&, bool);
// refutation_search.cpp holds the white node below the root of the defence analysis.
extern template TSearchResult FindWhiteMateNode<kSearchKindRefutation, false>(TChessboard&, bool);
// white_node_root_filter.cpp holds the root-filter nodes of both kinds.
extern template TSearchResult FindWhiteMateNode<kSearchKindMain, false, true>(TChessboard&, bool);
extern template TSearchResult FindWhiteMateNode<kSearchKindRefutation, false, true>(TChessboard&, bool);
