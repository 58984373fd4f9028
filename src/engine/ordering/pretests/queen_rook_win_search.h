// Does the white queen win the black rook, or mate, and how soon?
#pragma once

#include "board/chessboard.h"

// The queen-against-rook win search (queen_rook_win_search.cpp): the shortest
// depth up to maxDepth at which White wins the black rook or mates, 0 when none.
WORD FindQueenWinOfBlackRook(TChessboard& board, TMove& firstMove, WORD maxDepth);
bool CanQueenWinBlackRook(TChessboard& board, WORD depth);
