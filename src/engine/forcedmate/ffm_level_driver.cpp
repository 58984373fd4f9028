#include "engine/forcedmate/ffm_level_driver.h"

// STAND-IN: the forced-mate multithreading level is not built yet; it starts
// no worker, so the node searches its candidates itself.
BYTE StartMultithreadingLevelFFM(const TFFMVariant&, TChessboard&, BYTE, TMove*, WORD) { return 128; }
