#include "engine/search/white_node_body.h"

BYTE TChessboard::FindWhiteMate(bool bProbeRegister) { return FindWhiteMateNode<kSearchKindMain, false>(bProbeRegister); }

// Explicit template instantiations
template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, false>(bool);
