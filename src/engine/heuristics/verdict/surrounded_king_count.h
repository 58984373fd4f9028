// How many free squares has the black king after the surrounded-king corrections?
#pragma once

#include "board/chessboard.h"

// The black king's free squares after the corrections of the surrounded-king
// heuristic (A: at most two white queens; C: edge squares weigh half).
BYTE IsDoubtfulAssertBlackKingSurroundedA(const TChessboard& board, BYTE threshold, BYTE mode);
BYTE IsDoubtfulAssertBlackKingSurroundedC(const TChessboard& board, BYTE threshold, BYTE mode);
