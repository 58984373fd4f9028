// Has Black a pawn on its second rank that White cannot stop by simple means?
#pragma once

#include "board/chessboard.h"

// A rank-2 black pawn White cannot stop by simple means (unstoppable_black_pawn.cpp).
BYTE FindUnstoppableBlackPawn(const TChessboard& board);
bool IsBlackPawnPromotionUnstoppable(const TChessboard& board, int square);
