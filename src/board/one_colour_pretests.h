// The knight geometry behind the one-colour play pre-tests.
#pragma once

#include "board/chessboard.h"

// The squares next to the black king that a knight could cover on its way in:
// count (0..2), an unused byte, then (file, rank) pairs; only the first count mean anything.
struct TKnightApproach {
    BYTE count = 0;
    BYTE unused = 0;
    BYTE squares[2][2] = {};
};

TKnightApproach GetKnightApproachSquares(int knight, int king);
