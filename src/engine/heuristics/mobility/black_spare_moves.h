// Whether a black rook, bishop or queen can give Black moves to spare: two
// different moves now, or a move followed by one that is not its straight
// return. One-square steps stand for every move in their direction.
#pragma once

#include "board/chessboard.h"

bool CanBlackRookMoveTwice(const TChessboard& board, int file, int rank);
bool CanBlackBishopMoveTwice(const TChessboard& board, int file, int rank);
bool CanBlackQueenMoveTwice(const TChessboard& board, int file, int rank);

// The man on (file, rank), having stepped to (newFile, newRank), has another
// first step, or a further step from there other than straight back.
bool HasBlackRookSecondStep(const TChessboard& board, int file, int rank, int newFile, int newRank);
bool HasBlackBishopSecondStep(const TChessboard& board, int file, int rank, int newFile, int newRank);
