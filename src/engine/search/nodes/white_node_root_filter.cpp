// The root-filter white node: the first node of a sub-search whose caller
// needs the mating move as well as the verdict (the pinned-rook try, the
// sweeping-rook evaluators). Below it the ordinary nodes of its kind search.
#include "engine/search/nodes/white_node_body.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_root_filter.h"

TSearchResult FindWhiteMateWithRootFilter(TChessboard& board, bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindMain, false, true>(board, bProbeRegister);
}

TSearchResult FindWhiteMateInRefutationSearchWithRootFilter(TChessboard& board, bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindRefutation, false, true>(board, bProbeRegister);
}

// Explicit template instantiations
template TSearchResult FindWhiteMateNode<kSearchKindMain, false, true>(TChessboard&, bool);
template TSearchResult FindWhiteMateNode<kSearchKindRefutation, false, true>(TChessboard&, bool);
