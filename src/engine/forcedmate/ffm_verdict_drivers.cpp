// The multithreading drivers of the heuristic verdict's forced-mate nodes.
#include "engine/forcedmate/ffm_verdict_drivers.h"

// Each driver leaves the board and move list untouched and returns NotStarted whatever the count
// or budget, so the caller still has every move to search.
TFFMHandOff StartMultithreadingLevelFFMLevel3ForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return TFFMHandOff::NotStarted(); }

TFFMHandOff StartMultithreadingLevelFFMLevel0ForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return TFFMHandOff::NotStarted(); }

TFFMHandOff StartMultithreadingLevelFFMLevel3QCapForIsMateDoubtful(TChessboard&, BYTE, TMove*, WORD) { return TFFMHandOff::NotStarted(); }
