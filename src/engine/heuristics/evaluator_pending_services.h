// Evaluator pending services: operations on the position defined in evaluator_pending_services.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations (engine/heuristics/evaluator_pending_services.cpp): the white
// rooks and queens with a free line into the black king's neighbourhood; the white
// man on the square can win a black figure at once.
BYTE CountWhiteMajorsOnBlackKingLines(const TChessboard& board);
