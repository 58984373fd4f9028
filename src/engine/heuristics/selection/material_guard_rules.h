// Material guard rules: operations on the position defined in material_guard_rules.cpp.
#pragma once

#include "board/chessboard.h"

// The most advanced black pawn promotes within the plies left
// (engine/heuristics/selection/material_guard_rules.cpp).
bool CanBlackPawnPromoteInTime(const TChessboard& board);
