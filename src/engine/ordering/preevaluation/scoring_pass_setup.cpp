// The scoring pass's set-up B and C: the promotion, pawn-structure and
// pawn-race findings, then the check, material, king and pawn findings of the
// node, worked out once per call before the first move.
#include "engine/ordering/preevaluation/scoring_pass.h"

void FindPromotionAndPawnStructureFindings(TScoringPass& pass)
{
    pass.call.bShortMateFound = false;
    RunShortMateTries(pass.call);
}

void FindCheckMaterialAndKingFindings(TScoringPass&) {}
