// What the heuristics and the orderings ask of the forced-mate search:
// declared here, in the search core, and defined by the forced-mate search
// (engine/forcedmate), which the heuristics never include. The areas below the
// forced-mate search reach it only through the node services
// (engine/search/node_services.h).
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

namespace ffm {

// The room a caller gives GenerateFFMCandidatesFromContext: the generators'
// list capacity.
inline constexpr int kFirstTierListRoom = 248;

// The forced-mate searches the heuristics and the orderings ask, White to
// move. Each answers 1 when White mates within min(2 * nMoves - 1, plies
// left) plies playing only the forcing candidates of its level, else 0; a 0
// proves nothing about quieter mates, a stop or an abort answers 0 (so may a
// request for the search's own plies: the candidate it cut short fails), and a
// search given up for a reorder request above it SEARCH_INTERRUPTED.
enum class THeuristicForcedMate : BYTE {
    // The heuristic verdict's threats: level 3 (raised where the line
    // repeats) against every reply Black's NoVerify ordering keeps; the
    // verdict enters it with 4 moves.
    VerdictThreats,
    // The heuristic verdict's checks: levels 0 to 2, with a level-3
    // continuation after a knight-check cycle, and after a white queen move
    // with Black short of free officers the replies searched with at most
    // four moves; the verdict enters it with 10.
    VerdictChecksWithQueenCap,
    // The move evaluators' search: the Verify candidates of level 2 (3 after
    // a knight-check cycle) against the replies Black's Verify ordering
    // keeps, budget 2 to 8 White moves; the position's mask and parameters
    // are left as they were.
    MoveEvaluation,
};

} // namespace ffm

// The one entry of the forced-mate searches the areas below the forced-mate
// search ask. Defined in engine/forcedmate/heuristic_forced_mates.cpp over
// the nodes of ffm_verdict_node.h, ffm_queen_cap_nodes.h and
// ffm_evaluator_nodes.h.
TSearchResult FindMateFFMForHeuristics(TChessboard& board, WORD nMoves, ffm::THeuristicForcedMate search);

// Whether White keeps a forcing candidate at the search context's
// FindForcedMate level, as the black-reply ordering asks it about the
// position a reply reaches (White to move): the candidates of the first
// tier of the context's level and form that yields, written from the start
// of the list (room for 248 moves), or the tail's when none does; their
// count, 0 above level 9 (the list untouched then). The flag is the
// knight-check-cycle answer of the position. The position is left as it was.
// Defined in engine/forcedmate/first_tier_candidates.cpp.
BYTE GenerateFFMCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag);
