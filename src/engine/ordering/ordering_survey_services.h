// Ordering survey services: operations on the position defined in ordering_survey_services.cpp.
#pragma once

#include "board/chessboard.h"

// Services the ordering's surveys read (ordering_survey_services.cpp): White's
// most advanced pawn and first figure, the racing pawns.
BYTE FindMostAdvancedWhitePawn(const TChessboard& board);
BYTE FindFirstWhiteFigure(const TChessboard& board);
void CollectRunningBlackPawns(const TChessboard& board, struct TSquareList24& winning, BYTE* captureMarks, struct TSquareList24& flagged);
void ClassifyBlackPawnsByRace(const TChessboard& board, struct TSquareList24& winning, BYTE* captureMarks, struct TSquareList24& flagged);
