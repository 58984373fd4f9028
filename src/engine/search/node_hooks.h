// What the search core's nodes ask of the areas above them: White's moves
// ordered by the ordering, a white node's (or a FindForcedMate node's) moves
// handed to a multithreading level of the runner, and a FindForcedMate
// level's candidates. Declared here, below those areas, and defined by them
// (the file is named with each), so the core never includes them; the areas
// below a definer reach it only through the node services
// (engine/search/node_services.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/ffm_hand_off.h"
#include "engine/search/ffm_variant.h"
#include "engine/search/search_results.h"


// --- White's moves (engine/ordering/white_moves/white_move_ordering.cpp) ---

// What one ordering of White's candidate moves hands back.
struct TWhiteMoveOrder {
    // How many of the re-sorted moves to try (always the first ones).
    int nToTry = 0;
    // Leading moves the online tablebase proves mating within the plies left
    // (set only by the tablebase shortcut; above 0 the node is decided).
    int nTablebaseWins = 0;
    // Moves the evaluation pass preferred: a white node's hint for the scheduler level.
    BYTE nPreferred = 0;
    // The call switched SH_DONTLETFIGUREUNBLOCK on and kept it: a white node
    // whose moves all fail may search them once more without it.
    bool bDlfuSwitchedOn = false;
};

// Scores, filters and orders White's candidate moves at a white node before
// it tries them (keys written, the list re-sorted in place). bMidDepth comes
// from the white nodes' mid-depth rule only. Changes the node's SH mask,
// HeurParams and status bits for its subtree.
[[nodiscard]] TWhiteMoveOrder SortWhiteMoves(TChessboard& board, int nMoves, TMove* moves, bool bMidDepth);

// --- Multithreading levels (engine/runner/multithreading_level_driver.cpp) ---

// Whether a multithreading level writes the analysis log.
enum class TLevelLog : bool { Silent, Logged };

// The white node deals its moves to the workers of a multithreading level
// and folds their answers into the node's result, with or without the
// analysis log: not started (the node searches the moves itself), or
// answered with the level's result (engine/search/level_hand_off.h).
TLevelHandOff StartMultithreadingLevel(TChessboard& board, BYTE count, TMove* moves, bool bProbeRegister, TLevelLog log);

// --- FindForcedMate multithreading levels (engine/runner/ffm_level_workers.cpp) ---

// A FindForcedMate node of variant v hands its candidates to the workers of
// the next multithreading level: not started (the node searches the moves
// itself), or answered with the level's result (engine/search/ffm_hand_off.h).
TFFMHandOff StartMultithreadingLevelFFMVariant(const TFFMVariant& v, TChessboard& board, BYTE count, TMove* list, WORD nMoves);


// --- FindForcedMate candidates (engine/forcedmate/level_candidates.cpp) ---

// The level and form of the search context: the Verify form when its
// VerifyHeuristics setting is 1 or its Custom flag is set; a level above 9
// gives no candidate.
BYTE GenerateFFMLevelCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag);
