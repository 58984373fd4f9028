// The checking half of White's make-move (MakeWhiteMoveQuick,
// declared here) and the membership test of counted move lists.
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"

// A counted move list: byte 1 holds the number of published entries, the
// 4-byte moves start at byte 4.
constexpr int kCountedListCountByte = 1;
constexpr int kCountedListFirstMove = 4;

// True when one of the published entries has the move's from, to and
// promotion type. The count is read once; only entries below it are read.
bool IsMoveInCountedMoveList(const BYTE* list, const TMove& move);
// The same test under the name the white nodes use for the runner's stop-move list.
inline bool IsMoveInCountedList(const BYTE* list, const TMove& move) { return IsMoveInCountedMoveList(list, move); }

// The checking half of MakeWhiteMove (engine/search/make_move/quick_white_move.cpp).
TMakeMoveResult MakeWhiteMoveQuick(TChessboard& board, TMove& move);
