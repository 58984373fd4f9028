// Is the position a Sea snake, and what is its descriptor: the pendulum man, the mobile black figures,
// the zugzwang triangle?
#pragma once

#include "board/chessboard.h"

// Sea snake: the descriptor and its blockade analysis, the fields and the
// white-king tables, the detection at the root (engine/heuristics/sea_snake).
struct TSeaSnakeDescriptor ComputeSeaSnakeDescriptor(TChessboard& board, struct TSeaSnakeKingTable& table,
                                                     std::vector<struct TKingRouteRecord>& route);
bool IsSeaSnakeCandidate(TChessboard& board);
// The Sea snake's descriptor of the search the position belongs to.
const struct TSeaSnakeDescriptor& SeaSnakeDescriptorOf(const TChessboard& position);

// lastCounted (may be null) gets the square of the last man counted.
BYTE CountMobileBlackFigures(TChessboard& board, BYTE* lastCounted = nullptr);
bool IsBlackStalematedWithoutPiece(TChessboard& board, int square);
BYTE FindZugzwangTriangleSquare(const TChessboard& board);
BYTE IsMateInTwoWithoutPiece(TChessboard& board, int square);

// The blockade analysis of the black men; with White to move and the kings at
// most two squares apart the white king first steps to a triangle square
// (the tempo it could lose there) for the time of the analysis, and nothing
// is analysed when it would attack the black king there.
struct TSeaSnakeDescriptor AnalyseWithTriangleShift(TChessboard& board, struct TSeaSnakeLists& lists, bool bDeep);
