// Which target squares have White's men in a Sea snake?
#pragma once

#include "board/chessboard.h"

// lastCounted (may be null) gets the square of the last man counted.
bool CollectWhitePieceTargetSets(TChessboard& board, struct TSeaSnakeDescriptor& descriptor, const struct TSeaSnakeLists& lists,
                                 struct TSquareList24& pawns,
                                 std::map<BYTE, std::map<BYTE, struct TSquareList24>>& targetSets,
                                 std::vector<struct TKingRouteRecord>& route);
