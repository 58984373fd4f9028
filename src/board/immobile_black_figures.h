// Is a white man immobile on its square?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these tests call whose owners are not
// built yet (each body says what it answers until then).
bool IsWhitePieceImmobile(const TChessboard& board, int square);
