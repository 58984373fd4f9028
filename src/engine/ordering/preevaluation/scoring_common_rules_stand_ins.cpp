// The common rule groups of the scoring pass still to be built.
#include "engine/ordering/preevaluation/scoring_pass.h"

// STAND-IN: the rook-ladder, black-runner and king-route rules are not built
// yet; the scores are left as they are and no restart is asked for.
void ApplyRookLadderScoringRules(TScoringPass&, TScoringMove&) {}

