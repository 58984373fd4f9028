// Piece history: operations on the position defined in piece_history.cpp.
#pragma once

#include "board/chessboard.h"

// Small piece and history tests (board/piece_history.cpp).
// Black can win the white man that just moved.
bool IsLastMovedWhitePieceEnPrise(const TChessboard& board);

// White has repeated this board (black men taken since aside) with n full moves
// of checks, among them a capture and a knight move.
BYTE IsKnightCheckCycle(const TChessboard& board, std::int16_t n);

// Where the man that stood on the root's square stands now; 255 when taken.
BYTE TracePieceFromRoot(const TChessboard& board, int square);

// The square of the list (marked entries of 64 and above skipped) holding the
// cheapest man, the first of equal ones; 255 for none.
BYTE PickCheapestPieceSquare(const TChessboard& board, int count, const BYTE* squares);

// The first man on the ray when it is a white bishop or queen, else 255.
BYTE FindWhiteBishopOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
