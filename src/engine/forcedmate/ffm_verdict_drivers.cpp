// The multithreading drivers of the heuristic verdict's forced-mate nodes.
#include "engine/forcedmate/ffm_verdict_drivers.h"

namespace {

// No thread was started: the node searches its candidates itself.
constexpr BYTE kNoThreadStarted = 128;

} // namespace

BYTE StartMultithreadingLevelFFMLevel3ForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return kNoThreadStarted; }

BYTE StartMultithreadingLevelFFMLevel0ForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return kNoThreadStarted; }

BYTE StartMultithreadingLevelFFMLevel3QCapForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return kNoThreadStarted; }
