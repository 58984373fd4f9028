// Pawn races and pawn surroundings that Black's reply ordering asks about
// (pawn_race_predicates.cpp). They read the position; a square emptied for a
// query is back before the answer.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// A white king, a white pawn or a black pawn on the file or a neighbouring
// file, on a rank from rank + 1 to 6 (rank indexes 0-7); false above rank 5.
bool HasPawnOrWhiteKingNearFileAbove(const TChessboard& position, int file, int rank);
// The same on the ranks 0 to rankCount - 1.
bool HasPawnOrWhiteKingNearFileBelow(const TChessboard& position, int file, int rankCount);

// The listed squares up to a3 (square 16) whose square one rank lower is at
// most two king steps from the black king.
int CountListedSquaresNearBlackKing(const TChessboard& position, const TSquareList24& squares);

// IsSquareAttackedByBlackExceptKing with the square `emptied` empty for the test.
bool IsSquareAttackedByBlackExceptKingWithSquareEmptied(const TChessboard& position, int file, int rank,
                                                       int emptied);

// White has one figure, or two without a queen or rook.
bool HasFewWhiteFigures(const TChessboard& position);
// SH_KEEPKINGONTHEEDGE holds while Black keeps a figure and three black pawns
// stand on ranks 1-3.
bool HoldsEdgeWithLowBlackPawns(const TChessboard& position);
// The few-white-figures test: either of the two.
bool PassesFewWhiteFiguresTest(const TChessboard& position);

// Answers of SearchBlackPawnRace (callers test only for non-zero).
inline constexpr BYTE kPawnRaceLost = 0;
inline constexpr BYTE kPawnRaceRuns = 1;
inline constexpr BYTE kPawnRaceWithSupport = 255;

// Whether the black pawn on (file, rank) wins its race to the first rank,
// for either side to move: lost, runs through, or runs only with support.
// With Black to move a capture that promotes or leads to a winning race
// counts; the last argument is not read.
BYTE SearchBlackPawnRace(const TChessboard& position, int file, int rank, BYTE unused = 0);

// The straight step of the black pawn on the square is illegal because the
// pawn is pinned to its king along a rank or diagonal (a step along the
// king's file keeps the pin line).
bool IsPawnStepPinnedToBlackKing(const TChessboard& position, int square);
