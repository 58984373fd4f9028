// The check-only solve of a problem's private copy.
#pragma once

#include "board/chessboard.h"
#include "problems/chess_problem.h"

struct TSearchContext;

// Solves a private copy up to the choice of heuristics and answers the SH_ mask it ends with;
// with a context whose key figure is unset, the copy's key-figure parameters are handed over.
// Any failure answers 0.
DWORD SolveCopyAndGetHeuristics(const TChessProblem& problem, TSearchContext* context);
