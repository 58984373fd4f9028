// Can White keep the black king on the edge with a few checks, and does a check keep it there?
#pragma once

#include "board/chessboard.h"

// edge_net_search.cpp, pattern_and_threat_score_rules.cpp) ---
// Can White keep the black king on the edge with at most `checks` checks (the
// side to move follows from the plies left); with bNear the kings must also
// stay two steps apart. Trial moves are made in the search context's child slots.
bool CanWhiteKeepKingOnEdge(TChessboard& board, int checks, bool bNear);

// Black to move after a white check: does every reply leave the king on the edge
// or allow White an answer?
bool DoesCheckKeepKingOnEdge(TChessboard& board, int checks, bool bNear);
