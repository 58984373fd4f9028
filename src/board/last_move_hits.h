// What the last white move hits (last_move_hits.cpp).
#pragma once

#include "board/chessboard.h"

// A black queen is attacked by the white man that just moved, or stands on a
// line through the square that man left, the line clear up to that square
// and a white line piece of the matching kind the first man beyond it.
bool IsBlackQueenHitByLastWhiteMove(const TChessboard& board);
