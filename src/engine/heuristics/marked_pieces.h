// Marked pieces: operations on the position defined in marked_pieces.cpp.
#pragma once

#include "board/chessboard.h"

// The current squares of the problem's marked pieces, added to the list
// (engine/heuristics/marked_pieces.cpp).
void AddCurrentSquaresOfProblemPieces(const TChessboard& board, struct TSquareList24& list);
