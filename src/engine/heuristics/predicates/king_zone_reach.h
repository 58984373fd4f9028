// Whether a black man covers a square next to its own king
// (engine/heuristics/predicates/king_zone_reach.cpp).
#pragma once

#include "board/chessboard.h"

// The black man on (file, rank) covers a square next to its own king. A knight
// by distance (king distance at most 3, and at most two files or two ranks
// away); a rook or queen next to the king, or by walking its file (within one
// file of the king) or its rank (within one rank) towards the king; a bishop
// or queen on the king's file or rank when at most two squares away, else by
// walking the diagonal that leads towards the king's file and rank. A walk
// answers true on reaching a square within one step of the king and stops at
// the first occupied square before that, or at the edge. Any other man: false.
bool CanBlackPieceReachBlackKingZone(const TChessboard& board, int file, int rank);
