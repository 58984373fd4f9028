// Which white pawn on the seventh rank promotes at once without losing the new piece?
#pragma once

#include "board/chessboard.h"

// The first white pawn on the seventh rank that promotes at once without the
// new piece being taken (safe_promotion_scan.cpp); 255 when none.
BYTE FindSafePromotionPawn(TChessboard& board);
