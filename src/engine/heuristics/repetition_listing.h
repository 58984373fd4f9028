// Which white moves pass the repetition test?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services the make-move hooks call whose owners are
// not built yet (each body says what it answers until then).
BYTE ListWhiteMovesByRepetitionTest(TChessboard& board, TMove* out);
