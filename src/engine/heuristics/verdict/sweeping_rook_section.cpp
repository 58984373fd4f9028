// The SH_SWEEPINGWHITEROOK section: a black bishop that leaves the squares
// of its king's colour for the other colour, off the diagonals it guarded
// the king from, is a defence the sweeping rook cannot meet; such a reply
// is doubtful unless White takes the bishop or mates within two moves.
#include <cstdlib>

#include "board/attacks.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/late_sections_common.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"

namespace verdict {
namespace {

bool IsSquareOfOtherColour(int a, int b) { return ((SquareFile(a) + SquareRank(a)) & 1) != ((SquareFile(b) + SquareRank(b)) & 1); }

bool IsOnOrOnDiagonalOf(int t, int square) { return t == square || AreOnDiagonal(t, square); }

bool IsOrthogonallyAdjacent(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) + std::abs(SquareRank(a) - SquareRank(b)) == 1;
}

TStepOutcome JudgeByTwoMoveMate(TChessboard& p)
{
    // A mate within two moves passes to the next section (not an answer of 0): this is no section that settles a reply.
    return HasMateWithinTwoMoves(p) ? TStepOutcome::Pass() : TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace

BYTE FindDiagonalNeighbourNextToBlackKing(const TChessboard& position, int square)
{
    const int bk = position.BlackKingSquare();
    if (square < 0 || square >= 64 || bk < 0)
        return NO_SQUARE;
    const int f = SquareFile(square), r = SquareRank(square);
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1})
            if (OnBoard(f + df, r + dr) && KingDistance(MakeSquare(f + df, r + dr), bk) == 1)
                return static_cast<BYTE>(MakeSquare(f + df, r + dr));
    return NO_SQUARE;
}

TStepOutcome JudgeSweepingWhiteRook(TChessboard& p)
{
    const int from = p.m_LastMove.from, t = p.m_LastMove.to;
    const TChessboard* root = p.m_pSearchContext->m_placement.Root();
    if (root == nullptr || from >= 64 || ManBeforeReply(p, from) != BLACK_BISHOP ||
        !IsSquareOfOtherColour(t, p.BlackKingSquare()))
        return TStepOutcome::Pass();
    const int origin = TraceSquareToRoot(*p.m_pParent, from);
    if (origin < 0 || origin >= 64)
        return TStepOutcome::Pass();
    if (IsBlackPawnByte(root->m_aBoard[origin]))
        return JudgeByTwoMoveMate(p);
    const int rootKing = root->BlackKingSquare();
    const int x = rootKing >= 0 && IsOrthogonallyAdjacent(origin, rootKing)
                      ? FindDiagonalNeighbourNextToBlackKing(*root, origin)
                      : NO_SQUARE;
    if (IsOnOrOnDiagonalOf(t, origin) || (x < 64 && IsOnOrOnDiagonalOf(t, x)))
        return TStepOutcome::Pass();
    if (CanWhiteCaptureOnSquare(p, SquareFile(t), SquareRank(t)))
        return TStepOutcome::Pass();
    return JudgeByTwoMoveMate(p);
}

} // namespace verdict
