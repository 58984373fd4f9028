// Does White force mate by the move evaluators' forcing moves, or by a series of checks, within the
// budget?
#pragma once

#include "board/chessboard.h"

// Services the per-move evaluator's analyses after its reply loop ask for. White to
// move: a forced mate by the move evaluators' forcing moves within the budget of White
// moves (1 mate, 0 none); a mate by a series of checks, Black's replies onto the
// excluded square (-1 none) left out.
bool CanWhiteMateByChecks(TChessboard& board, int excludedSquare);
