// The workers of a FindForcedMate multithreading level: the thread procedure
// each runs on its slot, the entry that picks the node member the slot names,
// and what the driver writes into every slot. The driver itself is the hook
// StartMultithreadingLevelFFMVariant (engine/search/node_hooks.h),
// built here on the one multithreading-level driver.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/node_hooks.h"

struct TMultithreadingLevelThreadFFM;

// The move limit every worker's node searches with: no mate-length bound,
// only the plies left of the node limit the search.
constexpr WORD kFFMWorkerMoveLimit = 0x7FFF;

// The six values a slot carries, as the variant record of a node member.
TFFMVariant SlotVariantOf(const TMultithreadingLevelThreadFFM& slot);

// Looks up the node member of the slot's six values and runs it on the
// slot's searched position with the worker's move limit. A quicker-mate
// depth that no member of the slot's level has (a level with members) throws
// std::runtime_error with kFFMEntryDepthError before any member runs; any
// other combination the variant list has no member for runs nothing and
// answers 0.
TSearchResult DispatchMultithreadingLevelFFM(const TMultithreadingLevelThreadFFM& slot);

// The thread procedure of every worker of a FindForcedMate level: waits for
// the go signal (ends at once on an abort); a slot the procedure refuses (a
// level above 9, a VerifyHeuristics byte other than 255, 0 or 1, or a depth
// its level's entry does not know) is kept as the solve's failure with
// kFFMProcLevelError, kFFMProcVerifyHeuristicsError or kFFMEntryDepthError,
// the solve stops and the worker answers SEARCH_INTERRUPTED; any other slot
// naming no listed member ends with 0; else hands the column over to the
// worker's first node, runs the member and publishes the answer with the
// result word of the searched plies. A member whose search throws answers
// SEARCH_INTERRUPTED as well, its error kept and the solve stopped: no
// verdict for the column, never "no mate". Always 1.
unsigned FindMateMultithreadingLevelThreadProcFFM(TMultithreadingLevelThreadFFM* slot);

// Test seam: the lookup the driver and the workers ask for a member; nullptr
// (the default) restores FindFFMNodeMember.
using TFFMMemberLookup = TFFMNodeMember (*)(const TFFMVariant& variant);
void SetFFMMemberLookupForTesting(TFFMMemberLookup lookup);
