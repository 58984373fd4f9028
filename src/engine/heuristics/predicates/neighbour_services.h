// Neighbour services: operations on the position defined in neighbour_services.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these rules call whose owners are not built yet
// (engine/heuristics/predicates/neighbour_services.cpp; each body says what it answers).
bool HasBlackExactlyOneLegalMove(TChessboard& board);
bool IsOnlyGuardOfBlackPromotion(const TChessboard& board, int square);
