// Line, pin and diagonal-run predicates (the TChessboard members are declared in
// chessboard.h; the diagonal runs are free functions over a position).
#pragma once

#include "board/chessboard.h"

// True when the n squares next to (file, rank) in the direction, start square
// excluded, are all on the board and empty; false for n = 0.
bool IsDiagonalRunEmptyUpRight(const TChessboard& board, int file, int rank, int n);
bool IsDiagonalRunEmptyDownRight(const TChessboard& board, int file, int rank, int n);
bool IsDiagonalRunEmptyUpLeft(const TChessboard& board, int file, int rank, int n);
bool IsDiagonalRunEmptyDownLeft(const TChessboard& board, int file, int rank, int n);

// A one-square step of the white king checks only by uncovering a white slider
// behind the king on its clear line to the black king, the step leaving that line.
bool IsDiscoveringKingStep(const TChessboard& b, const TMove& m);

// The line between the two squares (on one file, rank or diagonal) can be
// opened: at most one man stands between them (the white king is no
// obstacle), and it can leave the line or fall without loss.
bool CanLineBetweenSquaresBeOpened(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
