// The single-queen mate: the pattern in which White's only active force is one
// queen (present or about to be promoted) against locked black men, its mating
// squares and the questions the pattern asks about them (its lists of fixed
// men and the restriction of White's moves under it stand in
// single_queen_mate_lists.h). The pattern test plays white moves on the
// context's child slots.
#pragma once

#include "board/chessboard.h"

// Sets the heuristic (and the pattern mode in the context) when the pattern
// holds: with its mating squares when the black men are locked now, else in
// the locked-for-ever mode.
bool TrySetSingleQueenMateHeuristic(TChessboard& board);
bool TrySetSingleQueenMateHeuristicForDisplay(TChessboard& board);
bool IsSingleQueenMatePattern(TChessboard& board, int mode);
bool IsSingleQueenMatePatternAnyDepth(TChessboard& board);

// The mating squares (at most four, packed one per byte; 255 none), the test
// of one square, and the question the pattern asks about them.
DWORD GetSingleQueenMateSquares(const TChessboard& board);
bool IsSingleQueenMateSquare(const TChessboard& board, int file, int rank);
bool IsAnySquareFarFromWhiteKing(const TChessboard& board, DWORD packedSquares);


// The order of the candidate mating squares (negative: a first): squares
// farther from the edge first, corners last.
int CompareSingleQueenMateSquares(BYTE a, BYTE b);

