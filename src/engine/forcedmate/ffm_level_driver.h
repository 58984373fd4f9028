// Hands a FindForcedMate node's candidates to the workers of the next
// multithreading level through the runner's driver
// (engine/forcedmate/multithreading_level_hook.h), one member per node member.
#pragma once

#include "engine/forcedmate/ffm_variant.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/ffm_variants.h"
#include "engine/forcedmate/multithreading_level_hook.h"

// The driver member of the node member FindMateFFM<V>: its six values are
// all it adds to the one driver.
template <TFFMVariant V>
inline TSearchResult StartMultithreadingLevelFFM(TChessboard& board, BYTE count, TMove* list, WORD nMoves)
{
    return StartMultithreadingLevelFFMVariant(V, board, count, list, nMoves);
}

// One driver member per node member of the list, compiled beside its node
// member in the source of its level (ffm_members_level<k>.cpp).
#define TQ_FFM_EXTERN_DRIVER_MEMBER(L, V, G, T, Q, D)                                                      \
    extern template TSearchResult StartMultithreadingLevelFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, BYTE, TMove*, WORD);
TQ_FFM_NODE_VARIANTS(TQ_FFM_EXTERN_DRIVER_MEMBER)
#undef TQ_FFM_EXTERN_DRIVER_MEMBER
