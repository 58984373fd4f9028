// The FindForcedMate node members of forcing level 0.
#include "engine/forcedmate/ffm_node_body.h"

#define TQ_FFM_DEFINE_NODE_MEMBER(L, V, G, T, Q, D) template TSearchResult FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, WORD);
TQ_FFM_NODE_VARIANTS_L0(TQ_FFM_DEFINE_NODE_MEMBER)
