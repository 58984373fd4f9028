// The logging black node: the same body, writing the analysis log; the
// recursion below it stays in the logging nodes.
#include "engine/search/nodes/black_node_body.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/black_node_log.h"

TSearchResult FindBlackDefenceWithLog(TChessboard& board) { return FindBlackDefenceNode<kSearchKindMain, true>(board); }

TSearchResult FindBlackDefenceWithLogWithKingOnEdgeFirst(TChessboard& board) { return blacknode::RunWithKingOnEdgeFirst<kSearchKindMain, true>(board); }

// Explicit template instantiations
template TSearchResult FindBlackDefenceNode<kSearchKindMain, true>(TChessboard&);
