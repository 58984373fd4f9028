// The capture rules of the scoring pass: the capture value and the scores of
// a move that takes a black man, before the material term weighs them.
#include "engine/ordering/preevaluation/scoring_pass.h"

void ApplyCaptureScoringRules(TScoringPass&, TScoringMove&) {}
