// Can a blocking black figure leave its home zone, and is every neighbour of a square held by a black
// man?
#pragma once

#include "board/chessboard.h"

// A black bishop, rook or queen that reached a square next to its home by the given
// steps: could it go on out of the home zone (board/blocking_figures.cpp)?
bool CanBlockingFigureLeaveHomeZone(const TChessboard& board, int home, int square, BYTE piece, int fileStep, int rankStep);

struct TSquareList24;

// The queen's own confinement test of the heuristics, handed in by the callers
// above the board that want it asked for an open neighbour.
using TQueenStillBlockedTest = bool (*)(TChessboard& board, int file, int rank, TSquareList24& listA, TSquareList24& listB);

// Every neighbour of (file, rank) holds a black man (the black king only when
// bKingCounts is set); the square goes to listA. With bQueenTest set and a
// queen test given, an open neighbour is forgiven when that test holds for the
// queen's own square with both lists.
bool AreAllNeighboursBlocked(TChessboard& board, int file, int rank, TSquareList24& listA, TSquareList24& listB, BYTE bKingCounts,
                             BYTE bQueenTest, TQueenStillBlockedTest queenTest = nullptr);
