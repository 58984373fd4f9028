// Score rules A of the evaluation pass.
#include "engine/ordering/preevaluation/evaluation_pass.h"

// STAND-IN: leaves the score as it is, writes no key and asks for no restart,
// until the queen, general, capture, rook, promotion and rook-pair rules are built.
void ApplyEvaluationScoreRulesA(TWhiteMoveSortCall&, TEvaluationPass&, int)
{
}
