// Does White force mate within seven plies by checks, each answered by a single reply or not refuted
// by the obvious capture?
#pragma once

#include "board/chessboard.h"

// White forces mate within seven plies (at most the plies left) by checks,
// each answered by a single reply that avoids a mate in one (the depth
// argument has no effect; engine/heuristics/verdict/forced_line_searches.cpp).
bool HasMateByChecksWithForcedReplies(TChessboard& board, BYTE depth = 7);

// White forces mate within seven plies by checks that the obvious capture
// does not refute, Black never having two replies that avoid a mate in one.
// The byte is not read (the cap is seven plies).
bool HasMateBySafeChecks(TChessboard& board, BYTE unused = 7);
bool HasMateBySafeChecksInner(TChessboard& board, int plies);
