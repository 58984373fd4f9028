// The white node of the mate search: TChessboard::FindWhiteMate,
// TChessboard::FindWhiteMateWithLog and the template
// TChessboard::FindWhiteMateNode<Kind, Log> they run (declared in
// board/chessboard.h). One instance per (search kind, analysis log) pair.
#pragma once

#include "board/chessboard.h"
#include "engine/search/black_node.h"

// white_node.cpp holds the plain instance, white_node_log.cpp the logging one.
extern template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, false>(bool);
extern template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, true>(bool);
// refutation_search.cpp holds the white node below the root of the defence analysis.
extern template BYTE TChessboard::FindWhiteMateNode<kSearchKindRefutation, false>(bool);
// white_node_root_filter.cpp holds the root-filter nodes of both kinds.
extern template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, false, true>(bool);
extern template BYTE TChessboard::FindWhiteMateNode<kSearchKindRefutation, false, true>(bool);
