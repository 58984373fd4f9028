// Auxiliary sub-searches (declared in engine/heuristics/auxiliary_pending_services.h).
#include "engine/heuristics/auxiliary_pending_services.h"

#include "engine/search/quicker_mate.h"

// STAND-IN: the depth-9 quicker-mate deepening, which finds the same mates
// within at most 9 plies, until the auxiliary sub-searches bring the one-pass search.
bool LookForMateAtDepth9(TChessboard& board) { return LookForQuickerMateDepth9(board); }

// STAND-IN: false (no single defence is ever reported) until the auxiliary
// sub-searches bring the test.
bool HasBlackSingleDefenceAgainstQuickMate(TChessboard&, TMove&) { return false; }

// STAND-IN: 0 (no path weighs anything) until the auxiliary sub-searches
// bring the weight.
BYTE GetPathObstacleWeight(const TChessboard&, int, int, int, int) { return 0; }
