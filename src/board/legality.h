// Legality filters (TChessboard::FilterLegalBlackMoves / FilterLegalWhiteMoves),
// the legal move lists built on them
// and the pin rule they share with the generators.
#pragma once

#include "board/move_list.h"

// The shared pin rule: a non-king move from -> to of a man of the given side
// exposes its king when the man stands on a line of the king, the move leaves
// that line and the man is pinned there.
bool IsWhiteMoveBlockedByPin(const TChessboard& pos, int from, int to);
bool IsBlackMoveBlockedByPin(const TChessboard& pos, int from, int to);

// Every legal move of the side to move, in generator order, into a buffer of
// kMaxMoves records (the out-of-check generator when in check, otherwise each
// man's moves in square order, then the filter). Returns the count.
BYTE GenerateLegalWhiteMoves(const TChessboard& pos, TMove* out);
BYTE GenerateLegalBlackMoves(const TChessboard& pos, TMove* out);

// Black's replies of GenerateBlackReplies (board/side_moves.h) that are legal, in
// the same order; the pass, which the legality filter does not judge, stays
// last. Returns the count.
BYTE GenerateLegalBlackReplies(const TChessboard& position, TMove* replies);
