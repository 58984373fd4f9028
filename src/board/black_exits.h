// How many ways out has a black rook or queen, and which black or white moves bring a man to bear on a
// square?
#pragma once

#include "board/chessboard.h"

// Ways out of a black rook or queen on the square, the excluded direction
// packed (file step low byte, rank step high byte) (board/black_exits.cpp).
BYTE CountBlackRookExits(const TChessboard& board, int square, WORD excludedDirection);
BYTE CountBlackQueenExits(const TChessboard& board, int square, WORD excludedDirection);

// Black moves after which a man not yet attacking the square attacks it
// (buffer of kMaxMoves records).
BYTE GenerateBlackMovesAttackingSquare(const TChessboard& board, int file, int rank, TMove* out);

// Legal white queen and rook moves onto files strictly between the file and
// the black king's that Black cannot answer by a capture (kMaxMoves records).
BYTE GenerateWhiteMajorMovesBetweenFiles(const TChessboard& board, int file, TMove* out);

// Black moves of men other than the one on the excluded square (255 none)
// after which the moving man attacks the square (board/black_exits.cpp);
// the buffer holds kMaxMoves records.
BYTE ListBlackMovesAttackingSquareExcept(const TChessboard& board, int file, int rank, TMove* out, int excluded);
