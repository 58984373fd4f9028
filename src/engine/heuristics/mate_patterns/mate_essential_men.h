// The white men a mate depends on (engine/heuristics/mate_patterns/mate_essential_men.cpp).
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// White to move with a mating move: the move is played on the position's
// child slot and the squares (before the move) of the white men the mate
// depends on are added to the list: the mating man, every man that gives
// check, and the only white guard of each square next to the black king that
// no black man holds. Without a search context, or when the move cannot be
// made, only the mating man is added.
void CollectMateEssentialWhiteMen(const TChessboard& board, const TMove& mate, TSquareList24& list);
