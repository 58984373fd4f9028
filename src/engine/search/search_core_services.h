// Search core services: operations on the position defined in search_core_services.cpp.
#pragma once

#include "board/chessboard.h"

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/candidate_moves.cpp).
BYTE SearchSingleQueenMate(TChessboard& board, BYTE candidate);
