// The hook by which the search core's candidate lists ask the Sea snake for a
// white node's candidates: the heuristic's own rules and sub-searches (its
// fields, king walk and pendulum tests) choose them. Declared here, below the
// heuristics, and defined by engine/heuristics/sea_snake/white_candidate_moves.cpp,
// whose header includes this one, so the call has one declaration and the core
// never includes the heuristics; the core calls it through the node services
// (engine/search/node_services.h). White's checks and threats, the blocking figures' enclosure and the
// target-position search are the core's own (white_threat_moves.h,
// blocking_figure_enclosure.h, target_position_search.h).
#pragma once

#include "board/chessboard.h"

// --- The Sea snake's candidate moves (engine/heuristics/sea_snake/white_candidate_moves.cpp) ---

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
