// The move evaluators' forced-mate nodes, FindMateFFMForMoveEvaluation<2> and
// <3> (declared here; the evaluators reach them through
// FindMateFFMForHeuristics, engine/search/forced_mate_hook.h): White's Verify
// candidates of level 2 or 3 (raised where the line repeats) against the
// replies Black's Verify ordering keeps, after a quicker-mate test under the
// position's own mask less the forced-mate heuristic. They store the mates
// they prove but never probe the register, never hand work to another
// thread, and leave the position's mask and parameters as they found them.
// The level-2 node hands a reply it could not refute on a knight-check cycle
// to the level-3 node, under the context's level 3.
#pragma once

#include "engine/search/forced_mate_hook.h"

// The move evaluators' forced-mate search, White to move, budget 2 to 8 White
// moves: 1 when White mates within the budget (and the plies left) with the
// Verify candidates of level 2 (the evaluators' entry) or 3, else 0
// (SEARCH_INTERRUPTED when given up for a reorder request above the node).
// Defined in engine/forcedmate/ffm_evaluator_nodes.cpp.
template <int Level>
TSearchResult FindMateFFMForMoveEvaluation(TChessboard& board, WORD moves);
template <> TSearchResult FindMateFFMForMoveEvaluation<2>(TChessboard& board, WORD moves);
template <> TSearchResult FindMateFFMForMoveEvaluation<3>(TChessboard& board, WORD moves);
