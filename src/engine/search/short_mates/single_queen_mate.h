// The single-queen mate: the pattern in which White's only active force is one
// queen (present or about to be promoted) against locked black men, its mating
// squares, the lists of fixed men, and the restriction of White's legal moves
// under it. It needs only the board and the search core, so the nodes and
// make-move call it directly.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// Sets the heuristic (and the pattern mode in the context) when the pattern
// holds: with its mating squares when the black men are locked now, else in
// the locked-for-ever mode.
bool TrySetSingleQueenMateHeuristic(TChessboard& board);
bool TrySetSingleQueenMateHeuristicForDisplay(TChessboard& board);
bool IsSingleQueenMatePattern(TChessboard& board, int mode);
bool IsSingleQueenMatePatternAnyDepth(TChessboard& board);

// The mating squares (at most four, packed one per byte; 255 none), the test
// of one square, and the questions the pattern asks about squares.
DWORD GetSingleQueenMateSquares(const TChessboard& board);
bool IsSingleQueenMateSquare(const TChessboard& board, int file, int rank);
bool IsAnySquareFarFromWhiteKing(const TChessboard& board, DWORD packedSquares);
bool IsSquareSolidlyProtectedByBlack(const TChessboard& board, int file, int rank);

// The order of the candidate mating squares (negative: a first): squares
// farther from the edge first, corners last.
int CompareSingleQueenMateSquares(BYTE a, BYTE b);

// The lists of fixed men (the men that stay put) and of the black pawns White
// may take, stored in the search context; the same lists written to the
// caller's records.
void PrepareSingleQueenMateSquareLists(TChessboard& board);
void PrepareSingleQueenMateSquareLists(const TChessboard& board, TSquareList65& fixedSquares, TSquareList65& takeablePawns);

// Under the single-queen mate the white men on the context's stay list stay put:
// drops the white king's non-castling moves from a listed square when White is not
// in check, keeping the order of the rest. Answers the new count.
BYTE DropMovesOfSingleQueenMateStayers(const TChessboard& position, TMove* moves, BYTE count);

// The legal white moves under that restriction (the buffer holds kMaxMoves).
BYTE GenerateLegalWhiteMovesUnderSingleQueenMate(const TChessboard& position, TMove* moves);
