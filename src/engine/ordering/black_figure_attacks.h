// Attack tests of single black men that the black-reply ordering asks
// (black_figure_attacks.cpp).
#pragma once

#include "board/chessboard.h"

// The black man on the square attacks a white man other than the king or a pawn.
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& board, int square);
