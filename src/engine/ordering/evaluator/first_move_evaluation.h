// The evaluation record of one White first move, as the per-move evaluator
// fills it for the first-move preparation.
#pragma once

#include "board/chessboard.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"
#include "problems/chess_problem.h"
