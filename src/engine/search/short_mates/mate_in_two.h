// Does White mate in two, with or without the register asked first?
#pragma once

#include "board/chessboard.h"

// White forces mate within seven plies (at most the plies left) by checks,
// each answered by a single reply that avoids a mate in one (the depth
// argument has no effect; engine/heuristics/verdict/forced_line_searches.cpp).
bool IsMateInTwo(TChessboard& board);

// Services the evaluator asks of other units. Mate in two without the register
// probe first (engine/search/short_mates/mate_in_two.cpp).
bool IsMateInTwoWithoutProbe(TChessboard& board);

// White mates within two moves in the position after Black's reply: a mate in
// one with a ply left, else the mate in two, asked on a copy in the next slot
// cut to three plies (standing in the reply's place) when more are left.
bool IsMateInTwoAfterReply(TChessboard& reply);
