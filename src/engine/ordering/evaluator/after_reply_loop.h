// What does the per-move evaluator conclude after its reply loop?
#pragma once

#include "board/chessboard.h"

// After the reply loop (after_reply_loop.cpp).
bool AreAllKeptMovesFromOneSquare(const TChessboard& board, const TMove* moves, BYTE count);
void FavourBlackRookMovesNextToWhiteKing(const TChessboard& board, TMove* moves, int count);
