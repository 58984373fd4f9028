// Tests of one white move chosen by the caller: does it mate at once, or does
// a checking move leave a mate in one after every reply (TChessboard members
// declared in board/chessboard.h, defined in mate_by_move.cpp).
#pragma once

#include "board/chessboard.h"

// Destination squares of the king for the two castlings.
inline constexpr int kKingSideCastlingTarget = 6;
inline constexpr int kQueenSideCastlingTarget = 2;
