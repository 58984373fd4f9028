// The SH_DONTLETBLACKQUEENCHECKTWICE section: a black queen that checks the
// white king again and again is taken for a perpetual check unless White can
// win her or she is about to be caught in the seventh-rank net.
#include "board/attack_lists.h"
#include "board/black_queen_checks.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "board/capture_safety.h"
#include "board/piece_history.h"

namespace verdict {
namespace {

bool IsOnBoardEdge(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// Two plies above, or null.
const TChessboard* TwoPliesAbove(const TChessboard* p)
{
    return p != nullptr && p->m_pParent != nullptr ? p->m_pParent->m_pParent : nullptr;
}

// The position, with a parent, in which White was in check by a double
// check or from the square.
bool WasWhiteCheckedFrom(const TChessboard* p, int square)
{
    return p != nullptr && p->m_pParent != nullptr &&
           (p->m_chWhiteKingChecker == DOUBLE_CHECK || p->m_chWhiteKingChecker == square);
}

} // namespace

bool HasBlackQueenCheckedFourTimes(const TChessboard& p)
{
    if (p.m_chWhiteKingChecker == NO_CHECKER)
        return false;
    const TChessboard* q = &p;
    for (int step = 0; step < 3; ++step) {
        const TMove& move = q->m_LastMove;
        if (move.to >= 64 || p.m_aBoard[move.to] != BLACK_QUEEN)
            return false;
        const TChessboard* earlier = TwoPliesAbove(q);
        if (!WasWhiteCheckedFrom(earlier, move.from))
            return false;
        q = earlier;
    }
    return true;
}

TStepOutcome JudgeDontLetBlackQueenCheckTwice(TChessboard& p)
{
    const int from = p.m_LastMove.from, t = p.m_LastMove.to;
    if (t >= 64 || p.m_aBoard[t] != BLACK_QUEEN)
        return TStepOutcome::Pass();
    const TChessboard* before = TwoPliesAbove(&p);
    if (!WasWhiteCheckedFrom(before, from))
        return TStepOutcome::Pass();
    if (IsOnBoardEdge(t) && KingDistance(from, t) <= 1)
        return TStepOutcome::Pass();
    const bool bFarKings = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 2;
    if (p.m_nWhiteQueens > 1 || !bFarKings) {
        const TChessboard* third = TwoPliesAbove(before);
        if (third == nullptr || third->m_pParent == nullptr || third->m_chWhiteKingChecker == NO_CHECKER)
            return TStepOutcome::Pass();
    }
    if (IsSeventhRankQueenPawnNet(p) && !HasBlackQueenCheckedFourTimes(p))
        return TStepOutcome::Pass();
    if (CanWhiteWinCheckingQueen(p))
        return TStepOutcome::Pass();
    if (p.m_nWhiteQueens <= 1)
        return TStepOutcome::Fires(kDoubtful, 0);
    BYTE attacker = 0;
    return p.FindUnpinnedWhiteAttackerExceptKing(SquareFile(t), SquareRank(t), &attacker)
               ? TStepOutcome::Pass()
               : TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace verdict
