// The SH_SEASNAKE section: a black queen that steps onto a square White
// does not attack breaks the Sea snake's pendulum, unless White mates at
// once (or, for a Sea snake variant other than the first, within two
// moves). Inside the deepening searches every reply is left to the search.
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/late_sections_common.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace verdict {

TStepOutcome JudgeSeaSnake(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    if (context.m_nesting.DeepeningNesting() != 0 || context.m_quickerMateState.QuickerMateNesting() != 0)
        return TStepOutcome::Good();
    const int t = p.m_LastMove.to;
    if (t >= 64 || p.m_aBoard[t] != BLACK_QUEEN || p.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
        return TStepOutcome::Pass();
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    if (context.m_seaSnakeState.SeaSnakeVariant() == 0)
        return TStepOutcome::Fires(kDoubtful, 0);
    return HasMateWithinTwoMoves(p) ? TStepOutcome::Good() : TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace verdict
