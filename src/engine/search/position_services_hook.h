// The hooks by which the search core's probes, candidate lists and short
// searches ask the position services of the areas above it: White's checks
// and threats, the Sea snake's candidates, the blocking-figure list and the
// target-position search. Declared here, below
// those areas, and defined by them (the file is named with each hook); each
// defining area's own header includes this one, so each call has one
// declaration and the core never includes the area. The calls are direct, so
// a node pays nothing for a hook. The plain board questions are the board's.
#pragma once

#include "board/chessboard.h"

// --- White's checks and threats (engine/heuristics/predicates/white_threat_lists.cpp) ---

// White's forcing moves (checks, single replies, mate threats, material with
// the last flight taken) from an empty list, without the checks and single
// replies as such; the first argument is not read.
BYTE CollectWhiteChecksAndThreats(TChessboard& board, BYTE, TMove* out);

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

// --- The blocking-figure list (engine/heuristics/predicates/blocking_figures.cpp) ---

// After White's move: every listed figure still on its square and walled in.
bool AreBlockingFiguresStillEnclosed(TChessboard& board);

// --- The target position (engine/ordering/white_moves/target_position_search.cpp) ---

// The target-position search of SH_ZUGZWANG: White's moves ordered toward the
// target, and whether White can force it within the plies (odd: White to
// move). The target and its pawn list are only read.
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const struct TSquareList24& pawns);
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const struct TSquareList24& pawns);
