// Score rules B of the evaluation pass.
#include "engine/ordering/preevaluation/evaluation_pass.h"

// STAND-IN: leaves the score as it is, until the threat, king-field and
// later rules are built.
void ApplyEvaluationScoreRulesB(TWhiteMoveSortCall&, TEvaluationPass&, int)
{
}
