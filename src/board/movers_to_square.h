// Men of one side that can step onto an empty square without capturing, for
// interpositions (TChessboard members declared in board/chessboard.h). Kings
// and captures are never listed; the lists test no pins, the find honours them.
#pragma once

#include "board/chessboard.h"

// Entries (file, rank pairs) a mover buffer must hold: a side has at most 16
// men, and the lists stop there even on a board with more, so a buffer of
// 2 * kMaxMoverEntries bytes is never overrun.
inline constexpr int kMaxMoverEntries = 16;
