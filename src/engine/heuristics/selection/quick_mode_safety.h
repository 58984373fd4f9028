// Is quick mode safe here, or must the closing pass run against a zugzwang or a lone white man?
#pragma once

#include "board/chessboard.h"

// Quick-mode safety check (engine/heuristics/selection/quick_mode_safety.cpp): the two
// decisions that force the closing pass, and their counters of mobile men.
BYTE CheckQuickModeAgainstZugzwang(TChessboard& board, BYTE flights, TTrialSearchCache* cache);
BYTE CheckQuickModeForLoneWhiteMan(TChessboard& board);
bool HasBlackQuietEscapeFromMateInOne(TChessboard& board);
BYTE CountBlackMenWithSafeMoveNotEnPrise(TChessboard& board, struct TSquareList24* list);
BYTE CountBlackMenWithSafeMoveNoMateInOne(TChessboard& board, struct TSquareList24* list);
BYTE CountBlackMenWithLegalMove(TChessboard& board, struct TSquareList24* list);
BYTE CountBlackMenWithLegalMoveNoList(TChessboard& board);
BYTE CountWhiteMenWithSafeTempoMove(TChessboard& board, struct TSquareList65& list);
BYTE CountWhiteOfficersWithSafeMove(TChessboard& board, struct TSquareList65* list);
BYTE MinMobileBlackMenAfterQuietWhiteMove(TChessboard& board);
bool IsBlackBishopDiagonallyAdjacent(const TChessboard& board, int file, int rank);
