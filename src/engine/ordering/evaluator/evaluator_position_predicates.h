// What does the per-move evaluator ask of a position after a white pawn's move to the seventh rank:
// a safe promotion?
#pragma once

#include "board/chessboard.h"

// Position tests of the evaluator (engine/ordering/evaluator/evaluator_position_predicates.cpp).
// After a white pawn's move to the seventh rank: some pawn there promotes safely.
bool HasSafeWhitePromotion(TChessboard& board);

// The white pawn on `pawn` can still promote by taking a black man diagonally
// in front of it (toward the a-file first), judged as HasSafeWhitePromotion
// judges captures; with White in check only the capture of a checker standing
// there counts.
bool CanWhitePawnPromoteByCapture(TChessboard& position, int pawn);
