// Hands a FindForcedMate node's candidates to the workers of the next
// multithreading level through the runner's driver
// (through the node services, engine/search/node_services.h), one member per node member.
#pragma once

#include "engine/search/ffm_hand_off.h"
#include "engine/search/ffm_variant.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/ffm_variants.h"
#include "engine/search/node_services.h"

// The driver member of the node member FindMateFFM<V>: its six values are
// all it adds to the one driver.
template <TFFMVariant V>
inline TFFMHandOff StartMultithreadingLevelFFM(TChessboard& board, BYTE count, TMove* list, WORD nMoves)
{
    return services::NodeServices().startMultithreadingLevelFFMVariant(V, board, count, list, nMoves);
}

// One driver member per node member of the list, compiled beside its node
// member in the source of its level (ffm_members_level<k>.cpp).
#define TQ_FFM_EXTERN_DRIVER_MEMBER(L, V, G, T, Q, D)                                                      \
    extern template TFFMHandOff StartMultithreadingLevelFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, BYTE, TMove*, WORD);
TQ_FFM_NODE_VARIANTS(TQ_FFM_EXTERN_DRIVER_MEMBER)
#undef TQ_FFM_EXTERN_DRIVER_MEMBER
