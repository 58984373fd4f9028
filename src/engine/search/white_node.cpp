/*
 * Gives callers a plain function for the main-kind white node without logging, and instantiates
 * its template here.
 */
#include "engine/search/white_node_body.h"
#include "engine/search/white_node.h"

TSearchResult FindWhiteMate(TChessboard& board, bool bProbeRegister) { return FindWhiteMateNode<kSearchKindMain, false>(board, bProbeRegister); }

// Explicit template instantiations
template TSearchResult FindWhiteMateNode<kSearchKindMain, false>(TChessboard&, bool);
