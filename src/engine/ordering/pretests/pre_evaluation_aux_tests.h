// Small stateless tests shared by the white-move evaluation and scoring passes:
// coordinate clamps, key runs of a scored move list and the pin pre-test.
#pragma once

#include "board/chessboard.h"

// Maps a file or rank into b..g / 2..7: 0 and 7 move one step inwards.
constexpr int ClampToInnerCoordinate(int coordinate)
{
    return coordinate < 1 ? 1 : (coordinate > 6 ? 6 : coordinate);
}

// Number of leading moves whose key equals the first one's (at least 1).
int LeadingEqualKeyRun(const TMove* moves, int count);
// Length of the longest run of adjacent equal keys among the first count moves; 1 below two moves.
int LongestEqualKeyRun(const TMove* moves, int count);

// Whether a pin of the man on `man` to the king on `king` is possible at all:
// they share a line, and a man on the outer ring can only be held along an
// outer line it shares with its king. Only then is the real pin test worth asking.
bool CanManBePinnedToKing(int man, int king);
