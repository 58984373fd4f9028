// A walk of the black king to a square over squares White does not attack.
#pragma once

#include "board/chessboard.h"

inline constexpr BYTE kNoKingRoute = 255;

// Route search state for one search: the attack map (255 unset, 0 free, 1
// attacked) and the remembered lengths (255 unset, 0 dead end, n the length
// found from that square).
struct TKingRouteMaps {
    BYTE attack[64];
    BYTE known[64];
};

// The number of king steps from `start` to the first square next to `target`,
// or 255 (no route, or a stop for this branch). The search is depth-first and
// greedy, nearest candidates first: the first route found, not the shortest.
// With `route` (room for 66 squares) the start and the route's squares are
// copied to it; after a remembered length was reused the squares past the
// square it belongs to are not known.
BYTE GetBlackKingRouteLength(TChessboard& board, int start, int target, BYTE* route);

// The recursive step: the route holds `depth` squares, the last one `current`.
BYTE SearchBlackKingRoute(TChessboard& board, int depth, BYTE* route, int current, int target, TKingRouteMaps& maps);
