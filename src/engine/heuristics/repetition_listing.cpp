// White's checking moves that pass the repetition test (member declared in board/chessboard.h).
#include "board/chessboard.h"

// STAND-IN: lists no move, so a caller that needs one drops its heuristic.
BYTE TChessboard::ListWhiteMovesByRepetitionTest(TMove*) { return 0; }
