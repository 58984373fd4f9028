// The SH_ONECOLORPLAYPOSSIBLE section: under one-colour play a black man
// born of a promotion that leaves the first rank is a defence the play on
// one colour cannot meet, unless White mates at once.
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace verdict {

bool IsLastBlackMoverPromotedPawn(const TChessboard& position)
{
    const int from = position.m_LastMove.from;
    if (from >= 64 || SquareRank(from) != 0 || position.m_pParent == nullptr)
        return false;
    // Every second position back ends with a black move.
    for (const TChessboard* p = position.m_pParent->m_pParent; p != nullptr && p->m_pParent != nullptr;
         p = p->m_pParent->m_pParent) {
        if (p->m_LastMove.to == from)
            return IsBlackPawnByte(p->m_pParent->m_aBoard[p->m_LastMove.from]);
    }
    return false;
}

TStepOutcome JudgeOneColourPlay(TChessboard& p)
{
    return IsLastBlackMoverPromotedPawn(p) && !IsMateInOne(p) ? TStepOutcome::Fires(kDoubtful, 0)
                                                               : TStepOutcome::Pass();
}

} // namespace verdict
