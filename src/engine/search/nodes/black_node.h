// The black node of the mate search (FindBlackDefenceNode and
// its entries, declared here): Black to move, does White
// mate against every reply within the plies left?
#pragma once

#include "board/chessboard.h"
#include "engine/search/nodes/search_kinds.h"
#include "engine/search/search_results.h"

// A node with at least this many plies left orders its replies and generates
// them all at once; below it replies come one black man at a time.
inline constexpr WORD kBlackNodeDeepPlies = 4;

// Black-node search (engine/search/black_node*.cpp): Black to move, does White mate
// against every reply within the plies left? 1 mate, 0 no mate, 252 end of forcing
// depth, 253 repetition on the path, 254 undecided, 255 doubtful.
TSearchResult FindBlackDefence(TChessboard& board);

// Kind 0 is the main search, 1 the root of the defence analysis, 2 below that root.
template <int Kind, bool Log>
TSearchResult FindBlackDefenceNode(TChessboard& position);

// Runs the node with the black king kept on the edge first, then without.
TSearchResult FindBlackDefenceWithKingOnEdgeFirst(TChessboard& board);

// The plain node lives in black_node.cpp; the logging one in
// black_node_log.cpp, which is linked only where the logging search is used.
extern template TSearchResult FindBlackDefenceNode<kSearchKindMain, false>(TChessboard&);
extern template TSearchResult FindBlackDefenceNode<kSearchKindMain, true>(TChessboard&);
// refutation_search.cpp holds the two black nodes of the defence analysis.
extern template TSearchResult FindBlackDefenceNode<kSearchKindRefutationRoot, false>(TChessboard&);
extern template TSearchResult FindBlackDefenceNode<kSearchKindRefutation, false>(TChessboard&);

namespace blacknode {
// Sets the separated black bishop aside for one-colour play when it cannot
// take part (the black node's children, and the solve entry's root and first replies).
void TrySetAsideSeparatedBishop(TChessboard& child);
} // namespace blacknode
