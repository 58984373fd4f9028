/*
 * Wraps the main-search white node with its logging switch on and instantiates that template,
 * giving callers a plain function.
 */
#include "engine/search/nodes/white_node_body.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_log.h"

TSearchResult FindWhiteMateWithLog(TChessboard& board, bool bProbeRegister) { return FindWhiteMateNode<kSearchKindMain, true>(board, bProbeRegister); }

// Explicit template instantiations
template TSearchResult FindWhiteMateNode<kSearchKindMain, true>(TChessboard&, bool);
