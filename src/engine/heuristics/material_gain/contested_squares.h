// Which squares does a man alone contest against the men of a list?
#pragma once

#include "board/chessboard.h"

// Squares the man on the square alone contests against the men of the list:
// map[T] gets the squares both attack that no other man of its side covers;
// the map is emptied and true answered when a listed man attacks it
// (engine/heuristics/material_gain/contested_squares.cpp).
bool CollectSoleContestedSquares(TChessboard& board, int square, const struct TSquareList24& list,
                                 std::map<BYTE, struct TSquareList24>& map);
