// Can a white man move without simply being lost, and does a white move leave its man exposed or open
// a line onto its king?
#pragma once

#include "board/chessboard.h"

// choice (engine/heuristics/predicates; safe checks in engine/search/probes/white_piece_checks.cpp,
// safe moves of white men in board/white_safe_moves.cpp) ---
// A black pawn diagonally above the target that may take on it (not held by
// a pin); only targets below the seventh rank can be so guarded.
bool IsGuardedByBlackPawn(const TChessboard& board, int target);

// A white man has a move that does not simply lose him (a static exchange look).
bool CanWhiteManMoveWithoutLoss(const TChessboard& board, int square);

// The en passant capture of a white pawn on the fifth rank opens a line onto its king.
bool DoesWhiteEnPassantOpenLineToKing(const TChessboard& board, const TMove& move);

// After the white move its man stands exposed on the target: a black man other
// than the king takes it there (the mover lifted off its square), or the black
// king stands next to it and White does not hold the square. The exposure is
// excused by a check it uncovers: an en passant capture that discovers check,
// or a move off a line between a white slider and the black king that does not
// run along that line.
bool IsMovedManExposed(const TChessboard& board, const TMove& move);
