// Which route brings the white king near for the king-near pair, and does a king square release a
// black pawn?
#pragma once

#include "board/chessboard.h"

// The white king's route for the king-near pair (king_near_pair.cpp): the
// route's first step and its length less one, both 255 when there is none.
std::pair<BYTE, BYTE> EvaluateKingNearPair(TChessboard& board, BYTE& firstStep, BYTE& length);
bool DoesKingSquareReleaseBlackPawn(TChessboard& board, int square);
// The squares that route may use (1) or not (0); the position is as it was after.
void ListKingNearPairSquares(TChessboard& board, BYTE (&usable)[64]);
