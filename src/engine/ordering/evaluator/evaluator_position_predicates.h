// What does the per-move evaluator ask of a position: a capture Black makes at once, a repetition of
// an ancestor, a safe promotion?
#pragma once

#include "board/chessboard.h"

// Position tests of the evaluator (engine/ordering/evaluator/evaluator_position_predicates.cpp).
// Black to move: Black can take on the square with its next move.
bool CanBlackTakeOnSquareAtOnce(TChessboard& board, int square);

// The position repeats an ancestor an even number of plies up over reversible moves.
bool RepeatsEarlierPosition(const TChessboard& board);

// The plies left of an ancestor 3, 5, 7 or 9 plies up (other side to move) that the
// position repeats; 1 when none of the four matches, 0 when the test does not apply.
WORD GetTempoRepetitionPlies(const TChessboard& board);

// After a white pawn's move to the seventh rank: some pawn there promotes safely.
bool HasSafeWhitePromotion(TChessboard& board);
