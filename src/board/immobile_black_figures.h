// Is a white man immobile on its square?
#pragma once

#include "board/chessboard.h"

// Whether the white man on the square can make no move at all.
bool IsWhitePieceImmobile(const TChessboard& board, int square);
