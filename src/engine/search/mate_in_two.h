// Does White mate in two, with or without the register asked first?
#pragma once

#include "board/chessboard.h"

// White forces mate within seven plies (at most the plies left) by checks,
// each answered by a single reply that avoids a mate in one (the depth
// argument has no effect; engine/heuristics/verdict/forced_line_searches.cpp).
bool IsMateInTwo(TChessboard& board);

// Services the evaluator asks of other units. Mate in two without the register
// probe first (engine/search/mate_in_two.cpp).
bool IsMateInTwoWithoutProbe(TChessboard& board);
