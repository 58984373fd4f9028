// The logging black node: the same body, writing the analysis log; the
// recursion below it stays in the logging nodes.
#include "engine/search/black_node_body.h"

BYTE TChessboard::FindBlackDefenceWithLog() { return FindBlackDefenceNode<kSearchKindMain, true>(); }

BYTE TChessboard::FindBlackDefenceWithLogWithKingOnEdgeFirst() { return blacknode::RunWithKingOnEdgeFirst<kSearchKindMain, true>(*this); }

// Explicit template instantiations
template BYTE TChessboard::FindBlackDefenceNode<kSearchKindMain, true>();
