// Small position tests of the per-move evaluators that the forcing-move
// generators ask (engine/ordering/evaluator/small_position_predicates.cpp).
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations until the per-move evaluators declare them; each body
// says what it answers until then.
// A black queen on the square with at most two moves.
bool IsBlackQueenNearlyTrapped(const TChessboard& board, int square);
// The white pawn on (pawn file, pawn rank), seventh rank, promotes on the
// target with a check that Black cannot answer by taking.
bool IsSafeCheckingWhitePromotion(TChessboard& board, int pawnFile, int pawnRank, int targetFile, int targetRank);
// White's legal moves that land on the square; the buffer holds kMaxMovesOntoSquare records.
BYTE GenerateLegalWhiteMovesToSquare(const TChessboard& board, int square, TMove* out);
