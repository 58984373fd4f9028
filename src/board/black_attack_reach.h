// Can a black man bring an attack onto a square in one or two moves, by moving or by uncovering a
// slider behind it?
#pragma once

#include "board/chessboard.h"

// Black brings an attack onto the target with one move of the man on the
// from-square, or of a man that uncovers a black slider behind it; the
// whole-side form skips men frozen by a pin (board/black_attack_reach.cpp).
bool CanBlackPieceReachSquareInTwoMoves(const TChessboard& board, int fromSquare, int targetSquare);
bool CanBlackAttackSquareInOneMove(const TChessboard& board, int file, int rank);
