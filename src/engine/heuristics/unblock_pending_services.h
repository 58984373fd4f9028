// Unblock pending services: operations on the position defined in unblock_pending_services.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declaration of a test of the evaluators that the section calls
// (engine/heuristics/unblock_pending_services.cpp).
signed char HasBlackNonPawnMove(TChessboard& board);
