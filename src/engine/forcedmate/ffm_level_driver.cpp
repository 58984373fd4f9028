// The driver members of the FindForcedMate node members, one per entry of the
// variant list. The driver they forward to is the runner's.
#include "engine/forcedmate/ffm_level_driver.h"

#define TQ_FFM_DEFINE_DRIVER_MEMBER(L, V, G, T, Q, D)                                                      \
    template TSearchResult StartMultithreadingLevelFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, BYTE, TMove*, WORD);
TQ_FFM_NODE_VARIANTS(TQ_FFM_DEFINE_DRIVER_MEMBER)
