// The whole solve of a problem's private copy.
#pragma once

#include "board/chessboard.h"
#include "problems/chess_problem.h"

struct TSearchContext;

// Solves a private copy whole, single-threaded, and answers the SH_ mask its start position ends
// with (0 once a key was found and the closing pass dropped the heuristics);
// with a context whose key figure is unset, the copy's key-figure parameters are handed over.
// Any failure answers 0.
DWORD SolveCopyAndGetHeuristics(const TChessProblem& problem, TSearchContext* context);
