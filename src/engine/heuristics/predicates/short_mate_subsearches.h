// Does a short forcing search of the heuristic verdict find White's mate or material gain?
#pragma once

#include "board/chessboard.h"

// Short forcing searches of the heuristic verdict.
bool FindWhiteMoveForcingShortMate(TChessboard& board, WORD excludedMoveKey, struct TSquareList24* kingTargets, const BYTE* pair);
bool DoAllBlackRepliesAllowShortMateSeaSnake(TChessboard& board, const BYTE* pair);
bool CanWhiteForceMaterialGainWithTest(TChessboard& board, WORD plies, int unused, std::int16_t balance);
