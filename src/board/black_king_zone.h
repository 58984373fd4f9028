// How White's men bear on the squares around the black king: the squares
// White covers through a battery, the lines next to the king a white rook or
// queen holds, the black officers guarding the zone, the free squares around
// the king and in the ring two steps out, and the queen's ways onto a line
// next to the king.
#pragma once

#include "board/chessboard.h"

// White covers the square, line pieces seeing through white men other than
// pawns (a battery).
bool IsSquareAttackedByWhiteWithXray(const TChessboard& board, int file, int rank);

// A square next to (file, rank) Black does not guard and White attacks twice,
// the queen among them.
bool HasSupportedQueenSquareNextTo(const TChessboard& board, int file, int rank);

// From the black king's rank (file) along the file (rank): a white rook or
// queen first.
bool IsFileHeldByWhiteRookOrQueen(const TChessboard& board, int file);
bool IsRankHeldByWhiteRookOrQueen(const TChessboard& board, int rank);

// An unpinned black officer guards a free square next to the black king.
bool IsBlackKingZoneGuardedByPiece(const TChessboard& board);

// Free squares two king steps from the black king, counted up to 3.
BYTE CountFreeRingSquaresUpToThree(const TChessboard& board);

// Free squares around (file, rank) for the lifted black king, less half of
// those on the edge.
BYTE CountWeightedFreeSquaresAround(const TChessboard& board, int file, int rank);

// A white queen on `queen` takes up the line next to the black king through
// (file, rank) in one move.
bool CanWhiteQueenReachRankNextToKing(const TChessboard& board, int kingFile, int rank, int queen);
bool CanWhiteQueenReachFileNextToKing(const TChessboard& board, int file, int kingRank, int queen);

// The squares next to (file, rank) for the lifted black king: not held by a
// black man and not attacked by White (0 off the board).
BYTE CountSafeSquaresForBlackKingAround(const TChessboard& board, int file, int rank);
