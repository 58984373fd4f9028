/*
 * Instantiates the white-node search with move logging and wraps it as a callable method.
 */
#include "engine/search/white_node_body.h"

BYTE TChessboard::FindWhiteMateWithLog(bool bProbeRegister) { return FindWhiteMateNode<kSearchKindMain, true>(bProbeRegister); }

// Explicit template instantiations
template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, true>(bool);
