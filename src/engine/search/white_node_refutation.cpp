// The white node below the root of the defence analysis: the same body as the
// main search's, searching every move on the calling thread and measuring the
// nodes of the mating line.
#include "engine/search/white_node_body.h"

BYTE TChessboard::FindWhiteMateInRefutationSearch(bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindRefutation, false>(bProbeRegister);
}

// Explicit template instantiations
template BYTE TChessboard::FindWhiteMateNode<kSearchKindRefutation, false>(bool);
