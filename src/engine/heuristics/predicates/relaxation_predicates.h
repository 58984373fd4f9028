// Free helpers of the relaxation's position tests (the TChessboard members are
// declared here).
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// The squares next to route[0] (file by file, within a file rank by rank) with
// a positive map entry that also lie next to route[2]: the other middle squares
// of the route's first two king steps. The route holds at least three squares.
TSquareList24& CollectSquaresAdjacentToBoth(TSquareList24& out, const BYTE* route, const signed char* map);

// Position tests of the relaxation (engine/heuristics/predicates/relaxation_predicates.cpp).
bool CanBlackKingWalkTwoStepsAway(TChessboard& board);
bool HasMobileBlackPawnDefendedByPiece(const TChessboard& board);
BYTE CountFreeSquaresTwoFromBlackKing(const TChessboard& board);
bool HasWhiteLinePieceNextToBlackKing(const TChessboard& board);
BYTE CountWhitePiecesWithinFourOfBlackKing(const TChessboard& board);
bool HasWhiteMoveThreateningMateInOne(TChessboard& board);
BYTE CountMobileWhiteMenForRelaxation(TChessboard& board);
