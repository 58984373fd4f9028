// White line pieces on a ray from the black king.
#pragma once

#include "board/chessboard.h"

// On the squares from the black king's neighbour in the step (file and rank
// step each -1, 0 or 1, not both 0) to the board's edge, at least two hold a
// white bishop or queen (diagonal step) or a white rook or queen (straight
// step); other men on the way are passed over.
bool HasTwoWhiteSlidersOnKingLine(const TChessboard& position, int fileStep, int rankStep);
