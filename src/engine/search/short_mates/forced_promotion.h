// Does White force a pawn through to promotion, at once or against every black reply?
#pragma once

#include "board/chessboard.h"

// White forces a pawn through to promotion: at once, or after every black
// reply when Black is to move; 1 or 0 (engine/search/short_mates/forced_promotion.cpp).
BYTE CanWhiteForcePawnPromotion(TChessboard& board);

// CanWhiteForcePawnPromotion with two differences: a checking reply does not stop the
// sixth-rank advance, and Black's replies are judged by this form itself. Both forms
// share one body (engine/search/short_mates/forced_promotion.cpp).
bool CanWhiteForcePawnPromotionForRelaxation(TChessboard& board);

// The first test of both forms: a pawn on the seventh rank promotes at once safely.
bool CanWhitePawnPromoteSafelyAtOnce(const TChessboard& board);

// The same for the seventh-rank pawn on the square; and the sixth-rank test of
// the first form (breakthrough beside the king, unstoppable advance) for the pawn there.
bool CanWhitePawnPromoteSafelyFrom(const TChessboard& board, int square);
bool CanWhiteSixthRankPawnGetThrough(TChessboard& board, int square);
BYTE CanWhiteForcePawnPromotionImpl(TChessboard& board, bool bRelaxed);
