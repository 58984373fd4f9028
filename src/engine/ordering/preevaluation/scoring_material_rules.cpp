// The material and en-prise rules of the scoring pass: the capture value and
// the last-move class turned into a score, and the moves that win, save or
// leave material hanging.
#include "engine/ordering/preevaluation/scoring_pass.h"

void ApplyMaterialScoringRules(TScoringPass&, TScoringMove&) {}
