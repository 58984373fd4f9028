// The SH_DONTLEAVEMAINDIAGONAL section: the white man that held the main
// diagonal has left it; a black reply is only worth searching while White
// keeps a quick mate, and a black capture of a bishop on the black king's
// diagonals is judged as a loss of that diagonal.
#include <cstdlib>

#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/late_sections_common.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/piece_history.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace verdict {
namespace {

bool IsOnBlackKingDiagonal(const TChessboard& p, int square)
{
    const int bk = p.BlackKingSquare();
    return square != bk && AreOnDiagonal(square, bk);
}

bool IsNotHeldByWhiteAlone(const TChessboard& p, int t)
{
    const int f = SquareFile(t), r = SquareRank(t);
    return !p.IsSquareAttackedByWhite(f, r) || p.IsSquareAttackedByBlack(f, r);
}

} // namespace

TStepOutcome JudgeDontLeaveMainDiagonal(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    if (context.m_heuristicParams.MainDiagonalSquare() >= 64 || (p.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) == 0 ||
        context.m_heuristicParams.EdgeStrict() == 0 || p.m_pParent == nullptr)
        return TStepOutcome::Pass();
    const int t = p.m_LastMove.to;
    const int s = TracePieceFromRoot(p, context.m_heuristicParams.MainDiagonalSquare());
    if (s < 64 && !IsOnBlackKingDiagonal(p, s) && !CanWhitePawnCaptureOnSquare(p, SquareFile(t), SquareRank(t)) &&
        IsNotHeldByWhiteAlone(p, t))
        return HasMateInTwoByCheckingMove(p) ? TStepOutcome::Good() : TStepOutcome::Fires(kDoubtful, 0);

    const bool bBishopTaken = ManBeforeReply(p, t) == WHITE_BISHOP;
    if (!bBishopTaken || (p.m_aBoard[t] != BLACK_KING && !IsOnBlackKingDiagonal(p, t)))
        return TStepOutcome::Pass();
    if (!p.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
        return TStepOutcome::Fires(kDoubtful, 0);
    if (t == s)
        return TStepOutcome::Pass();
    return HasMateWithinTwoMoves(p) ? TStepOutcome::Good() : TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace verdict
