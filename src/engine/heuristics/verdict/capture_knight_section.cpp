// The SH_CAPTUREKNIGHT section: a black knight that White cannot win makes
// the reply doubtful. In the far-knight form the knight stands in the centre
// away from both kings; in the crossed-knight form it came from the other
// half of the board and no white man other than the king can take it.
#include <cstdlib>

#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"

namespace verdict {
namespace {

int FirstBlackKnight(const TChessboard& p, int from = 0)
{
    for (int s = from; s < 64; ++s)
        if (p.m_aBoard[s] == BLACK_KNIGHT)
            return s;
    return -1;
}

int FirstWhiteRook(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == WHITE_ROOK)
            return s;
    return -1;
}

TStepOutcome JudgeFarKnight(const TChessboard& p)
{
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    if (p.m_nBlackPawns != 0 || IsBlackKingInCorner(p))
        return TStepOutcome::Pass();
    if (KingEdgeDistance(SquareFile(bk), SquareRank(bk)) == 0 && KingDistance(bk, wk) == 2 && AreOnFileOrRank(bk, wk))
        return TStepOutcome::Pass();
    const int whitePieces = p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
    if (p.m_nBlackKnights == 0 || whitePieces > 1)
        return TStepOutcome::Pass();
    const int k = FirstBlackKnight(p);
    if (k < 0)
        return TStepOutcome::Pass();
    if (p.m_nWhiteRooks != 0) {
        // Without valid piece lists the first white rook in square order stands for the list's first.
        const int rook = p.m_bPieceSquaresValid ? p.m_aWhiteRookSquares[0] : FirstWhiteRook(p);
        if (rook >= 0 && (SquareFile(rook) == SquareFile(k) || SquareRank(rook) == SquareRank(k)))
            return TStepOutcome::Pass();
    }
    if (std::abs(SquareFile(k) - SquareFile(bk)) < 3 || std::abs(SquareRank(k) - SquareRank(bk)) < 3)
        return TStepOutcome::Pass();
    if (kEdgeDistanceOfLine[SquareFile(k)] < 2 || kEdgeDistanceOfLine[SquareRank(k)] < 2)
        return TStepOutcome::Pass();
    return KingDistance(k, wk) >= 3 ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
}

bool AreOnSameHalf(int a, int b) { return (SquareFile(a) < 4) == (SquareFile(b) < 4); }

// A knight that crossed to the other half and that White cannot win.
bool IsCrossedKnightSafe(const TChessboard& p, int s)
{
    if (IsListedBlockingFigureSquare(p, s))
        return false;
    const int origin = TraceSquareToRoot(p, s);
    const TChessboard* root = p.m_pSearchContext->m_placement.Root();
    if (root == nullptr || origin < 0 || origin > 63 || root->m_aBoard[origin] != BLACK_KNIGHT ||
        AreOnSameHalf(origin, s))
        return false;
    const int wk = p.WhiteKingSquare();
    const bool bKingNear = KingDistance(wk, s) <= 1;
    const bool bGuarded = p.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(s), SquareRank(s), wk);
    const signed char checker = p.m_chWhiteKingChecker;
    if (checker != NO_CHECKER && checker != s)
        return !bKingNear || bGuarded;
    if (bKingNear && !bGuarded)
        return false;
    BYTE attacker = 0;
    return !p.FindUnpinnedWhiteAttackerExceptKing(SquareFile(s), SquareRank(s), &attacker);
}

TStepOutcome JudgeCrossedKnight(const TChessboard& p)
{
    if (p.m_nBlackKnights == 0)
        return TStepOutcome::Pass();
    for (int s = FirstBlackKnight(p); s >= 0; s = FirstBlackKnight(p, s + 1))
        if (IsCrossedKnightSafe(p, s))
            return TStepOutcome::Fires(kDoubtful, 0);
    return TStepOutcome::Pass();
}

} // namespace

int TraceSquareToRoot(const TChessboard& position, int square)
{
    for (const TChessboard* p = &position; p->m_pParent != nullptr; p = p->m_pParent)
        if (p->m_LastMove.to == square)
            square = p->m_LastMove.from;
    return square;
}

TStepOutcome JudgeCaptureKnight(TChessboard& position)
{
    if (position.BlackKingSquare() < 0 || position.WhiteKingSquare() < 0)
        return TStepOutcome::Pass();
    return position.m_pSearchContext->m_choiceState.CaptureKnightMode() == 0 ? JudgeFarKnight(position)
                                                                : JudgeCrossedKnight(position);
}

} // namespace verdict
