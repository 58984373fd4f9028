// Where do the problem's marked pieces stand now?
#pragma once

#include "board/chessboard.h"

// The current squares of the problem's marked pieces, added to the list
// (engine/heuristics/king_march/marked_pieces.cpp).
void AddCurrentSquaresOfProblemPieces(const TChessboard& board, struct TSquareList24& list);
