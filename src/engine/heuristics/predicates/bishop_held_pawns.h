// Bishop held pawns: operations on the position defined in bishop_held_pawns.cpp.
#pragma once

#include "board/chessboard.h"

// Black has only pawn moves left and three pawns step only onto a white bishop's squares.
bool AreBlackPawnsHeldByWhiteBishop(TChessboard& board);
bool HasBlackNonKingSafeMove(TChessboard& board);
