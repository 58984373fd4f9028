// How many black figures stand within two squares of the black king?
#pragma once

#include "board/chessboard.h"

// Black men other than pawns within two squares of the black king (the king not counted).
int CountBlackFiguresNearBlackKing(const TChessboard& board);
