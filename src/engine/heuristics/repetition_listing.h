// Which white moves pass the repetition test?
#pragma once

#include "board/chessboard.h"

// White's moves that pass the repetition test, listed for the make-move hooks.
BYTE ListWhiteMovesByRepetitionTest(TChessboard& board, TMove* out);
