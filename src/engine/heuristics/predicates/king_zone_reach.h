// Whether a black man covers a square next to its own king
// (engine/heuristics/predicates/king_zone_reach.cpp).
#pragma once

#include "board/chessboard.h"

// STAND-IN declaration until the position predicates declare it (the body
// says what it answers until then).
bool CanBlackPieceReachBlackKingZone(const TChessboard& board, int file, int rank);
