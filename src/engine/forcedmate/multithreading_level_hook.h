// The hook by which a FindForcedMate node hands its candidates to the workers
// of the next multithreading level: declared here, below the runner, and
// defined by it (engine/runner/ffm_level_driver.cpp), which the forced-mate
// search never includes. The call is direct.
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/ffm_variant.h"
#include "engine/search/search_results.h"

// Answers 0 (no worker mated, or a stop), 1 (a worker mated), 128 (no worker
// was started: the node searches the moves itself), SEARCH_INTERRUPTED (a
// worker gave up for a reorder and none mated: no verdict) or a folded open
// answer (252, 253, 255). Only 1 is a mate.
TSearchResult StartMultithreadingLevelFFMVariant(const TFFMVariant& v, TChessboard& board, BYTE count, TMove* list, WORD nMoves);
