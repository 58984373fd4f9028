// The candidate moves of a white node under SH_SEASNAKE: instead of all of
// White's moves, the king's walking steps towards the approach square, a few
// pawn moves and captures, and the forced answers to what Black has just done,
// ordered by the Sea snake scorers (sea_snake_scoring.h).
#pragma once

#include "board/chessboard.h"

// What a candidate call found: {n, 0} n candidates to try in the order given
// (n may be 0: nothing to try); {1, 1} a mate whose first move is the first
// candidate; {0, 1} a mate found by a quicker-mate search, no move. The caller
// reads no move while bMateFound is set.
struct TSeaSnakeCandidates {
    BYTE count = 0;
    BYTE bMateFound = 0;
};

// White to move with at least one ply left and the Sea snake parameters in the
// position's search context. moves holds kMaxMoves records; at most
// kMaxMoves - 1 are written. May switch SH_SEASNAKE off for the node (mask
// and HeurParams recomputed), sets and clears the position's Sea snake status
// bits, and may store field sets in the problem's cache.
TSeaSnakeCandidates GenerateWhiteCandidateMoves(TChessboard& board, TMove* moves);
