// The single-queen-mate heuristic's restriction of White's legal moves.
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"

// Under the single-queen mate the white men on the context's stay list stay put:
// drops the white king's non-castling moves from a listed square when White is not
// in check, keeping the order of the rest. Answers the new count.
BYTE DropMovesOfSingleQueenMateStayers(const TChessboard& position, TMove* moves, BYTE count);

// The legal white moves under that restriction (the buffer holds kMaxMoves):
// GenerateLegalWhiteMovesUnderSingleQueenMate, declared with the node hooks.

// The order of the candidate mating squares (negative: a first): squares
// farther from the edge first, corners last.
int CompareSingleQueenMateSquares(BYTE a, BYTE b);

// The single-queen-mate pattern, its mating squares and the lists of fixed men.
bool TrySetSingleQueenMateHeuristicForDisplay(TChessboard& board);
bool IsSingleQueenMatePattern(TChessboard& board, int mode);
bool IsSingleQueenMatePatternAnyDepth(TChessboard& board);
bool IsSingleQueenMateSquare(const TChessboard& board, int file, int rank);
bool IsAnySquareFarFromWhiteKing(const TChessboard& board, DWORD packedSquares);
bool IsSquareSolidlyProtectedByBlack(const TChessboard& board, int file, int rank);
