// White's rook and queen moves that cut the black king off from a file.
#pragma once

#include "board/chessboard.h"

// 0 when the black king's file is within one file of the given file or White
// has no rook or queen; otherwise the legal moves of White's queens and rooks onto a file strictly between the
// given file and the black king's that leave the mover not exposed on its
// destination. The buffer holds kMaxMoves records.
BYTE ListWhiteCutOffMoves(const TChessboard& position, int file, TMove* out);
