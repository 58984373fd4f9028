// Move lists of a whole side: the answers to a check, or every man's
// pseudo-legal moves (or captures) in square order; and Black's replies as the search
// tries them (with the pass of one-colour play).
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"

#include <vector>

// White's moves: GenerateWhiteMovesOutOfCheck when White is in check,
// otherwise each white man's moves in square order (a1 first). The buffer
// holds kMaxMoves records. Returns the count.
BYTE GenerateAllWhiteMovesInOrder(const TChessboard& position, TMove* out);
// Black's twin of GenerateAllWhiteMovesInOrder.
BYTE GenerateAllBlackMovesInOrder(const TChessboard& position, TMove* out);

// Appends each white man's captures, in square order, to the count moves
// already in out (a buffer of kMaxMoves records); stops before a man whose
// captures might not fit. Returns the new count.
int AppendWhiteCapturesInOrder(const TChessboard& position, TMove* out, int count);

// Black's replies: GenerateAllBlackMovesInOrder, and when a one-colour
// restriction is on and Black is not in check, Black's pass (from = to = the
// black king's square) last. The buffer holds kMaxMoves + 1 records.
int GenerateBlackReplies(const TChessboard& position, TMove* replies);

// The same lists as vectors, for callers that keep them.
std::vector<TMove> ListAllWhiteMovesInOrder(const TChessboard& position);
std::vector<TMove> ListBlackReplies(const TChessboard& position);
