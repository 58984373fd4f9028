// Hands a FindForcedMate node's candidates to the workers of the next
// multithreading level. Answers 0 (no worker mated, or a stop), 1 (a worker
// mated), 128 (no worker was started: the node searches the moves itself),
// SEARCH_INTERRUPTED (a worker gave up for a reorder and none mated: no
// verdict) or a folded open answer (252, 253, 255). Only 1 is a mate.
#pragma once

#include "engine/forcedmate/ffm_variant.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/ffm_variants.h"

TSearchResult StartMultithreadingLevelFFMVariant(const TFFMVariant& v, TChessboard& board, BYTE count, TMove* list, WORD nMoves);

// The driver member of the node member FindMateFFM<V>: its six values are
// all it adds to the one driver.
template <TFFMVariant V>
inline TSearchResult StartMultithreadingLevelFFM(TChessboard& board, BYTE count, TMove* list, WORD nMoves)
{
    return StartMultithreadingLevelFFMVariant(V, board, count, list, nMoves);
}

// One driver member per node member of the list, compiled in ffm_level_driver.cpp.
#define TQ_FFM_EXTERN_DRIVER_MEMBER(L, V, G, T, Q, D)                                                      \
    extern template TSearchResult StartMultithreadingLevelFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, BYTE, TMove*, WORD);
TQ_FFM_NODE_VARIANTS(TQ_FFM_EXTERN_DRIVER_MEMBER)
#undef TQ_FFM_EXTERN_DRIVER_MEMBER
