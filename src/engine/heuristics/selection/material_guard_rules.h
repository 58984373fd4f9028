// Does Black's most advanced pawn promote within the plies left?
#pragma once

#include "board/chessboard.h"

// The most advanced black pawn promotes within the plies left
// (engine/heuristics/selection/material_guard_rules.cpp).
bool CanBlackPawnPromoteInTime(const TChessboard& board);
