// The multithreading drivers of the heuristic verdict's forced-mate nodes.
#include "engine/forcedmate/ffm_verdict_drivers.h"

using enum TSearchResult;

namespace {

// No thread was started: the node searches its candidates itself.
constexpr TSearchResult kNoThreadStarted = SEARCH_NO_THREAD_STARTED;

} // namespace

TSearchResult StartMultithreadingLevelFFMLevel3ForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return kNoThreadStarted; }

TSearchResult StartMultithreadingLevelFFMLevel0ForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return kNoThreadStarted; }

TSearchResult StartMultithreadingLevelFFMLevel3QCapForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return kNoThreadStarted; }
