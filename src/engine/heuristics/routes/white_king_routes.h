// Has the white king a safe way to the black king while Black keeps a rook or queen, at once or after
// forcing moves?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// The white king's way to the black king while Black keeps a rook or queen
// (engine/heuristics/routes/white_king_routes.cpp): at once, or after forcing
// moves each leaving Black a single sensible reply; and the small tests
// of the squares around the black king.
bool HasSafeWhiteKingRouteAgainstHeavyPieces(TChessboard& board, BYTE flag);
bool SearchSafeWhiteKingRoute(TChessboard& board, BYTE depth);
BYTE GenerateKingRouteForcingMoves(TChessboard& board, BYTE unused, TMove* out);
bool FindOnlyBlackReplyAvoidingShortMate(TChessboard& board, TMove& out);
bool FindOnlyBlackReplyNearMate(TChessboard& board, TMove& out);
BYTE CountSafelyMobileBlackOfficers(TChessboard& board);
