// The vocabulary of the special heuristics: identifiers of the SH_ bits, the text of their
// parameters and of a whole mask (engine/search/heuristics_text.h), square names and square
// sets, and the per-problem options.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "engine/search/heuristics_text.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/heuristic_parameter_state.h"
#include "board/special_heuristics.h"

class TChessProblem;

// Applies the per-heuristic options of the problem's collection entry to a position.
void ApplyHeuristicOptions(TChessProblem* problem, TChessboard* position);

// True when the problem's SeaSnake first-move set is empty or holds the move.
bool IsMoveInSeaSnakeSet(const TChessboard& position, const TMove& move);
