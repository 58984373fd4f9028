// The per-piece and common rule groups of the scoring pass and the key of a
// scored move.
#include "engine/ordering/preevaluation/scoring_pass.h"

// STAND-IN: the per-piece rules are not built yet; the scores are left as
// the earlier groups set them.
void ApplyPerPieceScoringRules(TScoringPass&, TScoringMove&) {}

// STAND-IN: the colour, corridor, leading-pawn and lone-queen rules are not
// built yet; the scores are left as they are.
void ApplyColourCorridorScoringRules(TScoringPass&, TScoringMove&) {}

// STAND-IN: the rook-ladder, black-runner and king-route rules are not built
// yet; the scores are left as they are and no restart is asked for.
void ApplyRookLadderScoringRules(TScoringPass&, TScoringMove&) {}

// STAND-IN: the forcing-line, pawn-race and no-move probe rules are not built
// yet; the scores are left as they are.
void ApplyForcingLineScoringRules(TScoringPass&, TScoringMove&) {}

// STAND-IN: the key is the plain formula of the two scores (offset and
// tablebase key weighed in, clamped to the computed range) until the key
// assembly of the common rules is built.
void WriteScoringMoveKey(TScoringPass& pass, TScoringMove& mv)
{
    pass.call.moves[mv.index].key = ComposeScoringKey(pass.call, mv.index, mv.fine, mv.coarse);
}
