// Candidate move services: operations on the position defined in candidate_move_services.cpp.
#pragma once

#include "board/chessboard.h"

// Black men other than pawns within two squares of the black king (the king not counted).
int CountBlackFiguresNearBlackKing(const TChessboard& board);
