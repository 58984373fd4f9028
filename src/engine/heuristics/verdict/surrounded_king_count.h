// Surrounded king count: operations on the position defined in surrounded_king_count.cpp.
#pragma once

#include "board/chessboard.h"

// The black king's free squares after the corrections of the surrounded-king
// heuristic (A: at most two white queens; C: edge squares weigh half).
BYTE IsDoubtfulAssertBlackKingSurroundedA(const TChessboard& board, BYTE threshold, BYTE mode);
BYTE IsDoubtfulAssertBlackKingSurroundedC(const TChessboard& board, BYTE threshold, BYTE mode);
