// White answer quick tests: operations on the position defined in white_answer_quick_predicates.cpp.
#pragma once

#include "board/chessboard.h"

// White's answers played out one or two plies (white_answer_quick_predicates.cpp).
bool HasWhiteMoveSafeFromUnparriedChecks(TChessboard& board);
bool HasWhiteMoveFailingQuickMateTest(TChessboard& board);
bool IsBlackMateInTwo(TChessboard& board);
