// Whether a white queen can get to a square next to the black king, and how
// strongly Black's men other than king and pawns cover the king's neighbours.
#pragma once

#include "board/chessboard.h"

// The queen on `queen` reaches (file, rank) by a move along the file: through
// the one man between (a white man, or a black one Black does not cover), or
// by a corner on its own rank or on a diagonal joined to the target along the
// file, the corner free of white men and of black takers.
bool CanWhiteQueenReachSquareOnFile(const TChessboard& board, int file, int rank, int queen);

// The same with ranks and files exchanged.
bool CanWhiteQueenReachSquareOnRank(const TChessboard& board, int file, int rank, int queen);

// For every square next to the black king: the unpinned black men other than
// the king and pawns that attack it, summed over the squares.
BYTE CountBlackDefendersAroundKing(const TChessboard& board);
