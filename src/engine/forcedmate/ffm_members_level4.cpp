// The FindForcedMate node members of forcing level 4, and their driver members.
#include "engine/forcedmate/ffm_node_body.h"

TQ_FFM_DEFINE_LEVEL_MEMBERS(TQ_FFM_NODE_VARIANTS_L4)
