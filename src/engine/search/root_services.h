// The root services the first-move preparation (engine/heuristics/selection)
// asks of the solve entry above it: the heuristics request and the
// global-register decision. Declared here, below both, and defined by the
// solve entry (engine/runner/solve_entry.cpp), which the heuristics never
// include; the first-move drivers, the shell and the tests call them too.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The heuristics request of the first-move preparation: when every solve or this one is to
// ask, the problem's request is called; false when the user cancelled (the problem is then
// marked cancelled and its solve stopped for every branch).
bool AskForSolveHeuristics(TChessboard& root, BYTE count, const TMove* moves);
// Sets or clears the global-register permission of the position (status bit 0x800).
void DecideGlobalRegisterPermission(TChessboard& position, WORD plies);
