// Can the black queen check twice (the side search of SH_DONTLETBLACKQUEENCHECKTWICE)?
#pragma once

#include "board/chessboard.h"

// The side search of SH_DONTLETBLACKQUEENCHECKTWICE (engine/heuristics/selection/queen_check_side_search.cpp).
BYTE TestDontLetBlackQueenCheckTwice(TChessboard& board);
BYTE SearchMateForQueenCheckTest(TChessboard& board);
