// Which black figures are walled in for good, and what excuses a figure from counting as walled in?
#pragma once

#include "board/chessboard.h"

// The black figures walled in for good (engine/heuristics/mobility/immobile_figures.cpp):
// up to eight squares written to out (cleared first), the count answered;
// at the root the context gets the summary and the watch list.
BYTE FindImmobileBlackPieces(TChessboard& board, BYTE (&out)[8], BYTE bExtension);
bool IsNextToFlaggedBlocker(const TChessboard& board, int file, int rank, const BYTE* flags);
bool IsExcusedByKeyWhiteFigure(const TChessboard& board, int file, int rank);
bool IsBlackRookNearlyEnclosed(const TChessboard& board, int file, int rank);
bool IsNextToImmobileFigureOfEqualValue(const TChessboard& board, int square, const BYTE* flags);
bool AreKnightJumpsUnusable(const TChessboard& board, int file, int rank);
bool IsKnightJumpUsable(const TChessboard& board, int knightSquare, int target);
