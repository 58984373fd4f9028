// Short exact mate tests (IsMateInOne to IsMateInFour, declared in
// board/chessboard.h), with the register probe and store that they share
// (short_mate_table.h).
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mate_table.h"

// White to move: does White mate within the given number of moves (1 to 4)?
// The tests look no deeper than the plies left: one ply left is the one-move
// test, and the two-move test runs on a copy with 3 plies when more are left.
bool DoesWhiteMateWithinMoves(TChessboard& position, int moves);

// The problem's temporary register on the position (White to move) within its
// plies left p, deep in a long search as the short mate tests ask it: 1 a mate
// within p, 0 no mate for at least p, 254 nothing known. With depth 6 or more
// a position the register does not know still answers 1 when White mates in
// one (one ply left) or in two.
TSearchResult ProbeMateWithinDepth(TChessboard& position, WORD depth);

// White forces mate within seven plies (at most the plies left) by checks,
// each answered by a single reply that avoids a mate in one (the depth
// argument has no effect; engine/heuristics/verdict/forced_line_searches.cpp).
bool IsMateInThree(TChessboard& board);
bool IsMateInFour(TChessboard& board);
