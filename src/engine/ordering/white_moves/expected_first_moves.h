// The expected order of White's first moves: a regression aid that stops the
// solve as soon as the engine orders its first moves differently.
#pragma once

#include <string>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// After the solve: "ExpectedSortWhiteMoves failed: move n" for the first
// expected move marked as differing (the mark is taken off), else empty.
std::string CheckExpectedSortWhiteMoves(TChessProblem& problem);

// Checks the order of White's first moves against the expected order (a
// position given: after ordering them on it). A mark an earlier comparison
// left is taken off first; at the first difference the expected entry is
// marked (64 added to its squares) and the solve stopped.
void CompareWithExpectedSortWhiteMoves(TChessProblem& problem, const TMove* moves, BYTE count,
                                       TChessboard* position);
