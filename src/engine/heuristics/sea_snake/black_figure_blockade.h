// Does Black's figure blockade hold for the Sea snake: the black pawns it holds, the white guards of
// the black king's zone?
#pragma once

#include "board/chessboard.h"

// lastCounted (may be null) gets the square of the last man counted.
struct TSeaSnakeDescriptor AnalyseBlackFigureBlockade(TChessboard& board, struct TSeaSnakeLists& lists, bool bDeep);
bool IsBlackPawnHeldByBlockade(TChessboard& board, int file, int rank, const struct TSquareList24& guards,
                               struct TSquareList24& breakSquares, BYTE& outSquare, BYTE excluded, bool bDeep);
BYTE CollectWhiteGuardsOfBlackKingZone(TChessboard& board, struct TSquareList24& guards, const TMove& move);
bool HasBlackFigureFreeNeighbour(const TChessboard& board, int square);
