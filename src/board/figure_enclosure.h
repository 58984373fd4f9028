// Is a black figure enclosed by its own move pattern, every square it could reach held by a black man?
#pragma once

#include "board/chessboard.h"

// Enclosure by the figure's own move pattern (board/figure_enclosure.cpp):
// every neighbour (jump square) holds a black man; the king is immobile.
bool IsBlackPieceImmobile(const TChessboard& board, int file, int rank);
bool CanBlackFigureStepOut(const TChessboard& board, int square);
