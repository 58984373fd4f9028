// Solve settings: operations on the position and its problem defined in solve_settings.cpp.
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "problems/chess_problem.h"

// Settles solve mode, thread count and levels for an attempt; answers the
// start position, which it may have replaced.
TChessboard* PrepareSolveSettings(TChessProblem& problem, BYTE forcedThreads);
// Makes the start position the right record for the thread count.
void SetThreadCount(TChessProblem& problem, BYTE requested);
