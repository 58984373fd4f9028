// White's legal moves onto one square (white_moves_onto_square.cpp).
#pragma once

#include "board/chessboard.h"

// Room the callers give the output of GenerateWhiteMovesLandingOnSquare.
inline constexpr int kMaxMovesLandingOnSquare = 64;

// White to move; the target is empty or holds a black man. White's moves
// whose destination is the target, walked outward from it with the check
// and pin rules applied, so none needs a legality test: knights, the queen,
// bishops and rooks, pawns (pushes, double steps, en passant, captures; the
// four promotions queen first on the eighth rank), and the king step last.
// Order keys are not written; at most kMaxMovesLandingOnSquare moves.
BYTE GenerateWhiteMovesLandingOnSquare(TChessboard& board, int target, TMove* out);
