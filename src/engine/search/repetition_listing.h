// Which white moves pass the repetition test?
#pragma once

#include "board/chessboard.h"

// Its calls are declared in engine/search/position_services_hook.h, where the
// search core asks them too.

// White's checking move after which Black can only take its last move back
// without repeating a position of the search, or put a man back on the square
// that move left while no black piece escapes the mate: written to out[0], the
// count (0 or 1).
BYTE ListWhiteMovesByRepetitionTest(TChessboard& board, TMove* out);
