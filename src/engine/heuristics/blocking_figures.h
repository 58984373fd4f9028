// Shared step of the bishop enclosure tests (engine/heuristics/blocking_figures.cpp).
#pragma once

#include "board/chessboard.h"

// A white pawn on (file, rank) that walls a black bishop in for good: few black
// attackers, no black pawn to take it, and held by a pawn or enough white guards.
bool IsSolidWhitePawnWall(const TChessboard& b, int file, int rank);
