// The white node below the root of the defence analysis: the same body as the
// main search's, searching every move on the calling thread and measuring the
// nodes of the mating line.
#include "engine/search/nodes/white_node_body.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_refutation.h"

TSearchResult FindWhiteMateInRefutationSearch(TChessboard& board, bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindRefutation, false>(board, bProbeRegister);
}

// Explicit template instantiations
template TSearchResult FindWhiteMateNode<kSearchKindRefutation, false>(TChessboard&, bool);
