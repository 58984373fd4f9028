// Do the small board patterns hold: a square on a pin line to the black king, a black queen White can
// take on a diagonal?
#pragma once

#include "board/chessboard.h"

// Small patterns (board/small_patterns.cpp).
// The square sees the black king over empty squares and a white slider of
// that line's kind stands first behind it.
bool IsOnPinLineToBlackKing(const TChessboard& board, int square);

// The first black rook's square is of no use to White's verdict rules.
bool TestFirstBlackRookSquares(const TChessboard& board);

// Black's only queen stands on a diagonal through the last move's from-square
// and White can take it there.
bool IsCapturableBlackQueenOnLastFromDiagonal(const TChessboard& board);
bool HasWhitePawnInBox(const TChessboard& board, int fileFrom, int rankFrom, int fileTo, int rankTo);
bool HasBlackPawnInFileBand(const TChessboard& board, int fileFrom, int rankFrom, int fileTo);

// The squares of (file, rank) become those of (file, 7 - rank) with the
// colours exchanged; nothing else is touched.
void MirrorBoardSwapColours(TChessboard& board);

// A white knight, bishop, rook or queen has no useful move for its own men
// around it (a dead-end edge square the black king would take counts as none).
bool IsWhitePieceHemmedIn(const TChessboard& board, int square);
bool HasUnpinnedWhiteKnightReachingSquare(const TChessboard& board, int file, int rank);

// A pawn of either colour strictly between two squares of one line (board/small_patterns.cpp).
bool IsPawnBetweenSquares(const TChessboard& board, int fileA, int rankA, int fileB, int rankB);

// The black figure on the square has a move to a square no white pawn can
// take on and another black man defends.
bool HasProtectedFlightSquare(const TChessboard& board, int square);

// The white pawn can take or advance freely; out is 1 when a square it would
// take on lies next to the black king without a white guard.
bool IsWhitePawnFreeToAdvance(const TChessboard& board, int square, BYTE& out);
