// The checking half of White's make-move (TChessboard::MakeWhiteMoveQuick,
// declared in board/chessboard.h) and the membership test of counted move lists.
#pragma once

#include "board/chessboard.h"

// A counted move list: byte 1 holds the number of published entries, the
// 4-byte moves start at byte 4.
constexpr int kCountedListCountByte = 1;
constexpr int kCountedListFirstMove = 4;

// True when one of the published entries has the move's from, to and
// promotion type. The count is read once; only entries below it are read.
bool IsMoveInCountedMoveList(const BYTE* list, const TMove& move);
