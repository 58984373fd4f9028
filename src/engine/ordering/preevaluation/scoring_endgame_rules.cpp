// The loose-figure, endgame, rook and queen, pawn-guard and king-route rules
// of the scoring pass.
#include "engine/ordering/preevaluation/scoring_pass.h"

#include "board/chessboard.h"

namespace {

// The first move of a short mate the set-up's tries found goes well forward.
void ApplyShortMateMoveRule(const TScoringPass& pass, TScoringMove& mv)
{
    if (pass.call.bShortMateFound && IsSameMove(mv.move, pass.call.shortMateMove))
        mv.coarse = static_cast<signed char>(mv.coarse - 7);
}

} // namespace

void ApplyEndgameScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    ApplyShortMateMoveRule(pass, mv);
}
