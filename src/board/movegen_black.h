// Black's pseudo-legal moves, one man at a time (TChessboard members
// GenerateBlack*Moves, declared in board/chessboard.h).
//
// Moves obey the men's rules, the board edges and the occupancy of squares;
// whether the black king is left in check is not tested, except for castling,
// which is written only when fully legal. Byte 3 of each record is left as
// the buffer held it.
#pragma once

#include "board/move_list.h"
