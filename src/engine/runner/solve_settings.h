// Solve settings: operations on the position and its problem defined in solve_settings.cpp.
#pragma once

#include <cstddef>

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "problems/chess_problem.h"

// Sets the depth of a start position and checks it: throws ChessException
// for an invalid position or a checked king of the side not to move; resets
// the owning problem's progress counters and fills its material census.
void SetDepthAndValidateStart(TChessboard& board, WORD plies, bool bClearHeuristics, const TChessboard* reference);

// The number of threads the thread pool may grow to for solves: what the
// scheduler workers' cap and the first-move and level workers may need.
std::size_t ThreadPoolMaximumForSolves();
// Settles solve mode, thread count and levels for an attempt (and lets the
// thread pool grow to ThreadPoolMaximumForSolves); answers the start
// position, which it may have replaced.
TChessboard* PrepareSolveSettings(TChessProblem& problem, BYTE forcedThreads);
