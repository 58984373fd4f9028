// The problem's cache of white-king field sets: for a position, the squares
// the white king may use in a tempo-losing walk (one signed weight per square,
// above 0 usable), keyed by the placement and two squares of the walk.
#pragma once

#include <map>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"

class TChessProblem;

void StoreKingFieldSetIfMissing(TChessProblem& problem, const TChessboard& position, const TSeaSnakeKingTable& table,
                                BYTE square1, BYTE square2, BYTE square3,
                                const std::map<BYTE, TSquareList24>& candidates);
// The 64 weights stored for the position and the two squares, or null.
const signed char* FindKingFieldSetInCache(TChessProblem& problem, const TChessboard& position, BYTE square1,
                                           BYTE square2);
