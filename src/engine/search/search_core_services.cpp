// Services of the mate search core that the white node calls and whose
// owners are not built yet. Each is a STAND-IN that keeps the search exhaustive.
#include "board/chessboard.h"
#include "engine/search/search_core_services.h"


// STAND-IN: the pattern search fails (0).
BYTE SearchSingleQueenMate(TChessboard& board, BYTE) { return 0; }

// The black-king surroundings tests are in engine/search/king_surroundings.cpp.
