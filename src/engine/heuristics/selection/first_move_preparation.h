// How many of White's first moves does a solve search, in which order, and with which heuristics?
#pragma once

#include <utility>

#include "board/chessboard.h"

// (engine/heuristics/selection and engine/heuristics/relaxation)
// The root preparation of a solve: the first moves evaluated, the heuristics
// chosen, the moves ordered; answers how many to search (0: none), the first
// knownMates of them mate already.
BYTE PrepareFirstWhiteMoves(TChessboard& board, BYTE count, TMove* moves, BYTE& knownMates);

// Dry run of the relaxation on copies: (steps, steps taken by the time rule).
std::pair<int, int> CountRelaxationSteps(TChessboard& board, bool bStop);

// The root steps the solve entry and the first-move drivers share:
// the root preparation orders (and may filter) the first moves, count in and
// out, and answers how many keys it already knows, standing first in the list;
BYTE PrepareFirstWhiteMoves(TChessboard& root, BYTE& count, TMove* moves);
// the relaxation steps of the root's heuristics, counted on copies: (all,
// taken by the time rule);
std::pair<int, int> CountRelaxationSteps(TChessboard& root);
// the automatic choice of the preliminary FindForcedMate heuristics, which
// answers the result word for the status word.
bool ApplyPreliminaryFFMHeuristics(TChessboard& board);
