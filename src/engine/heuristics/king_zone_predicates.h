// How do the squares around the black king stand: its safe squares after a move, the squares White
// covers through a battery, the queen's supported squares?
#pragma once

#include "board/chessboard.h"

// The flight count after the move, made on a child; 8 when the make-move cuts off.
BYTE CountSafeSquaresForBlackKingAroundWithoutPiece(TChessboard& board, int file, int rank, int square);

// engine/heuristics/verdict/surrounded_king_*.cpp) ---
// Square predicates around the black king. White covers the square, line
// pieces seeing through white men other than pawns (a battery).
bool IsSquareAttackedByWhiteWithXray(const TChessboard& board, int file, int rank);

// A square next to (file, rank) Black does not guard and White attacks twice, the queen among them.
bool HasSupportedQueenSquareNextTo(const TChessboard& board, int file, int rank);

// A white queen or rook reaches the square two files or ranks beside the black king along its own line.
bool IsWhiteQueenAlignedWithBlackKing(const TChessboard& board);

// From the black king's rank (file) along the file (rank): a white rook or queen first.
bool IsFileHeldByWhiteRookOrQueen(const TChessboard& board, int file);
bool IsRankHeldByWhiteRookOrQueen(const TChessboard& board, int rank);

// An unpinned black officer guards a free square next to the black king.
bool IsBlackKingZoneGuardedByPiece(const TChessboard& board);

// Free squares two king steps from the black king, counted up to 3.
BYTE CountFreeRingSquaresUpToThree(const TChessboard& board);

// Free squares around (file, rank) for the lifted black king, less half of those on the edge.
BYTE CountWeightedFreeSquaresAround(const TChessboard& board, int file, int rank);

// Unpinned black officers guarding squares next to the black king, one per (square, guard).
BYTE CountBlackPieceGuardsOfKingZone(const TChessboard& board);

// A white queen on `queen` takes up the line next to the black king through (file, rank) in one move.
bool CanWhiteQueenReachRankNextToKing(const TChessboard& board, int kingFile, int rank, int queen);
bool CanWhiteQueenReachFileNextToKing(const TChessboard& board, int file, int kingRank, int queen);
