// Can a white rook blockade Black's promotion square?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
// services the Sea snake asks whose owners are not built yet.
bool CanWhiteRookBlockadePromotionSquare(TChessboard& board, int rookSquare, int promotionSquare, int excludedSquare);
