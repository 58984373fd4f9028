// Solve settings: operations on the position defined in solve_settings.cpp.
#pragma once

#include "board/chessboard.h"

// Sets the depth of a start position and checks it: throws ChessException
// for an invalid position or a checked king of the side not to move; resets
// the owning problem's progress counters and fills its material census.
void SetDepthAndValidateStart(TChessboard& board, WORD plies, bool bClearHeuristics, const TChessboard* reference);
