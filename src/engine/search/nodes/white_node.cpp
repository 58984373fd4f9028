/*
 * Emits the main search's non-logging white node here and lets callers reach it through
 * FindWhiteMate.
 */
#include "engine/search/nodes/white_node_body.h"
#include "engine/search/nodes/white_node.h"

// RootFilter keeps its default, false, so this call matches the instance generated below.
TSearchResult FindWhiteMate(TChessboard& board, bool bProbeRegister) { return FindWhiteMateNode<kSearchKindMain, false>(board, bProbeRegister); }

// Explicit template instantiations
template TSearchResult FindWhiteMateNode<kSearchKindMain, false>(TChessboard&, bool);
