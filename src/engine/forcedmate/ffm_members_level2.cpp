// The FindForcedMate node members of forcing level 2.
#include "engine/forcedmate/ffm_node_body.h"

#define TQ_FFM_DEFINE_NODE_MEMBER(L, V, G, T, Q, D) template TSearchResult FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, WORD);
TQ_FFM_NODE_VARIANTS_L2(TQ_FFM_DEFINE_NODE_MEMBER)
