// Does a white pawn promote by force, and which white men are locked in?
#pragma once

#include "board/chessboard.h"

// The white pawn on the square promotes by force: on the seventh rank onto a
// free or capturable square Black does not attack, or running home before the
// black king and officers can stop it within the plies left.
bool IsWhitePawnPromotionThreat(const TChessboard& board, int square);
