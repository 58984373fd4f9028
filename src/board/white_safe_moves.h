// White safe moves: operations on the position defined in white_safe_moves.cpp.
#pragma once

#include "board/chessboard.h"

// choice (engine/heuristics/predicates; safe checks in engine/heuristics/white_piece_checks.cpp,
// safe moves of white men in board/white_safe_moves.cpp) ---
// A white man has a move that does not simply lose him (a static exchange look).
bool CanWhiteManMoveWithoutLoss(const TChessboard& board, int square);

// The en passant capture of a white pawn on the fifth rank opens a line onto its king.
bool DoesWhiteEnPassantOpenLineToKing(const TChessboard& board, const TMove& move);
