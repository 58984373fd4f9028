// The FindForcedMate pass entries: the context's level and VerifyHeuristics
// value choose the root member.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/chessboard.h"
#include "engine/search/search_results.h"
#include "engine/search/forced_mate_state.h"

// The FindForcedMate pass over the context's hint move, without and with the
// analysis log, as the solve entry and the first-move workers run it: 1 when
// the move forces mate at the context's level, 0 when the pass does not
// decide it.
TSearchResult FindMateFFMPass(TChessboard& root);
TSearchResult FindMateFFMPassWithLog(TChessboard& root);

// The VerifyHeuristics value of a pass: 1 when the setting is 1 or the
// preliminary or the custom mode holds, else -1 for any other non-zero
// setting, else 0.
signed char PassVerifyHeuristics(const TForcedMateState& state);

// The root member of the level (0-9) and VerifyHeuristics value (1, 0, -1)
// on the position, move budget 0x7FFF: 1 when the member answers exactly a
// mate, else 0 (also for a level or value without member).
TSearchResult RunFindMateFFMRoot(int level, int verify, bool bLog, TChessboard& root);

// Test seam: the member every pass runs in place of the level's root;
// nullptr (the default) restores the roots.
using TFFMRootMember = TSearchResult (*)(TChessboard& root, WORD nMoves);
void SetFFMRootMemberForTesting(TFFMRootMember member);

// What the passes of this process did, for the benchmarks: passes run,
// passes that answered 1, and the time spent in them (summed over threads).
struct TFFMPassTally {
    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> mates{0};
    std::atomic<std::uint64_t> nanoseconds{0};
};
TFFMPassTally& FFMPassTally();

// Shown every pass with its root, hint move and answer, on the thread that
// ran it (the soundness sweep of the benchmarks installs one); nullptr removes it.
using TFFMPassObserver = void (*)(const TChessboard& root, const TMove& hint, TSearchResult result);
void SetFFMPassObserver(TFFMPassObserver observer);
