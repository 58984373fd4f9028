// The root-filter white node: the first node of a sub-search whose caller
// needs the mating move as well as the verdict (the pinned-rook try, the
// sweeping-rook evaluators). Below it the ordinary nodes of its kind search.
#include "engine/search/white_node_body.h"

BYTE TChessboard::FindWhiteMateWithRootFilter(bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindMain, false, true>(bProbeRegister);
}

BYTE TChessboard::FindWhiteMateInRefutationSearchWithRootFilter(bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindRefutation, false, true>(bProbeRegister);
}

// Explicit template instantiations
template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, false, true>(bool);
template BYTE TChessboard::FindWhiteMateNode<kSearchKindRefutation, false, true>(bool);
