// The forced-mate search as the rest of the engine sees it: the record that
// names a node member, the lookup of a listed member, the hand-off of a
// node's candidates to a multithreading level (declared here, defined by the
// runner, which starts the threads) and the run-time entry to the roots of
// the passes. Outside this folder only this header and the context's record
// (forced_mate_state.h) are included.
#pragma once

#include "engine/forcedmate/ffm_level_driver.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/ffm_node.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/search/ffm_variant.h"

// Runs the node member of v on the position (White to move) with nMoves:
// 1 a forced mate, 0 none found, SEARCH_INTERRUPTED a search given up for a
// reorder request above it. A combination the list does not hold is a fault
// (asserted); it answers 0.
TSearchResult RunFindMateFFM(const TFFMVariant& v, TChessboard& board, WORD nMoves);
