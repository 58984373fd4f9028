// Has White an answer that holds when played out one or two plies, and does Black mate in two?
#pragma once

#include "board/chessboard.h"

// White's answers played out one or two plies (white_answer_quick_predicates.cpp).
bool HasWhiteMoveSafeFromUnparriedChecks(TChessboard& board);
bool HasWhiteMoveFailingQuickMateTest(TChessboard& board);
bool IsBlackMateInTwo(TChessboard& board);
