// Are Black's last pawn moves held by a white bishop, and has Black a safe move besides the king?
#pragma once

#include "board/chessboard.h"

// Black has only pawn moves left and three pawns step only onto a white bishop's squares.
bool AreBlackPawnsHeldByWhiteBishop(TChessboard& board);
bool HasBlackNonKingSafeMove(TChessboard& board);
