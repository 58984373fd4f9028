// Services the heuristic predicates ask of the board queries, the auxiliary
// sub-searches, the per-move evaluators and the black-reply ordering.
#pragma once

#include "board/chessboard.h"

// STAND-IN: the per-move evaluators' test: every knight jump from the square
// that stays on the board lands on a black man other than the king.
bool AreAllKnightJumpsOnBlackPieces(const TChessboard& position, int file, int rank);
