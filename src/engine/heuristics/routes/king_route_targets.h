// Where can the white king's route go against pinned black men?
#pragma once

#include "board/chessboard.h"

// White-king route targets against pinned black men (engine/heuristics/routes/king_route_targets.cpp).
bool DoesWhiteKingRouteOpenWithoutRook(TChessboard& board, int rookSquare, int target, int second);
BYTE FindPinnedBlackRookForKingRoute(TChessboard& board, const struct TPieceLocator& locator);
bool CollectWhiteKingRouteWithBishopPin(TChessboard& board, int bishopSquare, int pinnedSquare, const struct TPieceLocator& locator,
                                        std::vector<struct TKingRouteRecord>& route);
