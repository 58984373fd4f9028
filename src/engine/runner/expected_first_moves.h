// The expected order of White's first moves: a regression aid that stops the
// solve as soon as the engine orders its first moves differently.
#pragma once

#include <string>

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "problems/chess_problem.h"

// CompareWithExpectedSortWhiteMoves, which the first-move order calls, is
// declared in engine/search/node_hooks.h.
// After the solve: "ExpectedSortWhiteMoves failed: move n" for the first
// expected move marked as differing (the mark is taken off), else empty.
std::string CheckExpectedSortWhiteMoves(TChessProblem& problem);
