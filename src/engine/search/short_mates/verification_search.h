// Within d plies, can Black reach a reply that escapes or that the heuristic verdict calls doubtful?
#pragma once

#include "board/chessboard.h"

// Depth-limited verification (engine/search/short_mates/verification_search.cpp): within
// depth d plies, can Black reach a reply that escapes or that the heuristic
// verdict calls doubtful? 0 no escape, 1 an escape of doubtful standing,
// 2 Black escapes, 3 a repetition or a scheduler request above the node.
BYTE FindWhiteMateWithinDepth(TChessboard& board, WORD d);
BYTE FindBlackDefenceWithinDepth(TChessboard& board, WORD d);
