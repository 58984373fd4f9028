// Move-list routines of the white nodes and the solve entries under
// SH_ZUGZWANG, SH_ZUGZWANGTRIANGLES and SH_SINGLEQUEENMATE
// (TChessboard::CollectMovesTowardMapPositions, BringZugzwangTriangleMovesToFront,
// IsReplyListedInMoveMap, TrySingleQueenMateCandidates; board/chessboard.h).
#pragma once

#include <map>

#include "board/chessboard.h"
#include "board/square_lists.h"

// One target of the zugzwang steering: the key move, the position to steer
// toward and the squares that matter in it.
struct TZugzwangMapEntry {
    TMove keyMove{};
    TChessboard position;
    TSquareList24 squares;
};
using TZugzwangMap = std::map<DWORD, TZugzwangMapEntry>;

// STAND-IN: the problem's zugzwang map; none (null) until the problem object
// carries the map that the zugzwang preparation fills.
const TZugzwangMap* GetZugzwangMap(const TChessProblem* problem);

// The most moves CollectMovesTowardMapPositions writes (its buffer size).
constexpr int kMaxMapMoves = 255;
