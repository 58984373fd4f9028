// Can a white rook blockade Black's promotion square?
#pragma once

#include "board/chessboard.h"

// The Sea snake's question: does the white rook on rookSquare, moved to the
// promotion square, hold it against Black's replies other than the pawns'
// and those of the man on excludedSquare (body in
// engine/heuristics/promotion_races/rook_promotion_blockade.cpp)?
bool CanWhiteRookBlockadePromotionSquare(TChessboard& board, int rookSquare, int promotionSquare, int excludedSquare);
