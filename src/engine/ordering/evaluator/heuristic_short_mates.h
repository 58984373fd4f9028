// Heuristic short mates: operations on the position defined in heuristic_short_mates.cpp.
#pragma once

#include "board/chessboard.h"

// Black to move: every legal reply allows a mate in one or two or the heuristic mate
// in three (engine/ordering/evaluator/heuristic_short_mates.cpp).
bool DoAllBlackRepliesLoseQuickly(TChessboard& board);

// STAND-IN (engine/ordering/evaluator/heuristic_short_mates.cpp): White to move; answer
// the exact mate in one or two until the heuristic five- and seven-ply searches are built.
bool IsMateInThreeHeuristic(TChessboard& board);
bool IsMateInFourHeuristic(TChessboard& board);
