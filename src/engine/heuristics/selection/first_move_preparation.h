// How many of White's first moves does a solve search, in which order, and with which heuristics?
#pragma once

#include "board/chessboard.h"

// (engine/heuristics/selection and engine/heuristics/relaxation)
// The root preparation of a solve: the first moves evaluated, the heuristics
// chosen, the moves ordered; answers how many to search (0: none), the first
// knownMates of them mate already.
BYTE PrepareFirstWhiteMoves(TChessboard& board, BYTE count, TMove* moves, BYTE& knownMates);

// Dry run of the relaxation on copies: (steps, steps taken by the time rule).
std::pair<int, int> CountRelaxationSteps(TChessboard& board, bool bStop);
