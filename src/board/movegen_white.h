// White's moves, one man at a time, their capture-only forms, the moves onto
// one square and the pawn moves that answer a check (TChessboard members,
// declared in board/chessboard.h).
//
// Legality is left to the caller (legality filter or make-move), except that
// castling is written only when fully legal and the pawn branch answers a
// check on its own. Byte 3 of each record is left as the buffer held it.
#pragma once

#include "board/move_list.h"
