// The holding-move test of the blockade-break walk (holding_move.cpp).
#pragma once

#include "board/chessboard.h"

// White to move: the white move from -> to, made on the next node, holds when
// no black reply other than a pawn move or a move of the man on the excluded
// square takes a man, is cut off by the make-move, or leaves White without a
// move forcing a quick mate. False when the move is refused.
bool DoesWhiteMoveHoldAgainstAllReplies(TChessboard& board, int from, int to, int excluded);

// STAND-IN until the other share of the auxiliary sub-searches is built:
// White to move, the first white move after which every legal black reply
// allows a mate in one, two or four (no return of a black man to the square
// it has just left is set apart); 1 with the move written, else 0.
BYTE FindWhiteMoveForcingQuickMate(TChessboard& board, TMove* out);
