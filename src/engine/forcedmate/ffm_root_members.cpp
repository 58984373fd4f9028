// The FindForcedMate root members: three VerifyHeuristics values by ten
// levels, without and with the analysis log.
#include "engine/forcedmate/ffm_root_body.h"

#define TQ_FFM_ROOT_INSTANCE(L, V, Log) template TSearchResult FindMateFFMRoot<L, V, Log>(TChessboard&, WORD);
TQ_FFM_ROOT_MEMBERS(TQ_FFM_ROOT_INSTANCE)
#undef TQ_FFM_ROOT_INSTANCE
