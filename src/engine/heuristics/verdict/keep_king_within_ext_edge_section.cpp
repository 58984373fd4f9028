// The SH_KEEPKINGWITHINEXTEDGE section: the black king must stay within the
// extended edge (edge distance 0 or 1). The strict form also forbids other
// black moves while the king stands off the edge; the non-strict form lets
// the king out when material, an advanced pawn, a third-ring corner square
// or a deferral excuses it, and otherwise asks for a quick mate.
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "engine/heuristics/verdict/advanced_pawn_relaxation.h"
#include "engine/heuristics/verdict/keep_king_on_edge_section.h"
#include "engine/heuristics/verdict/keep_king_within_ext_edge_predicates.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace verdict {
namespace {

// c3, c6, f3 and f6.
bool IsThirdRingCorner(int square)
{
    // Files and ranks count from zero, so index 2 is file c or rank 3 and index 5 is file f or
    // rank 6.
    const int f = SquareFile(square), r = SquareRank(square);
    return (f == 2 || f == 5) && (r == 2 || r == 5);
}

// ---- strict form ----

TStepOutcome JudgeExtEdgeStrictOtherMove(TChessboard& p)
{
    // A king still on its search-root square passes too, so a non-king move is judged only once
    // the king has left that square and stands off the edge.
    if (IsBlackKingOnEdge(p) || p.BlackKingSquare() == p.GetSearchRoot()->BlackKingSquare())
        return TStepOutcome::Pass();
    if (PassesAsInterposition(p) || IsLastMovedBlackPieceEnPrise(p))
        return TStepOutcome::Pass();
    return GoodWhenMate(IsMateInOne(p));
}

// The exits come first, then mate in one, and only then the capped searches. The material picks a
// single search, whose result is final: a failed MateInTwo is not followed by MateInThree.
TStepOutcome JudgeExtEdgeStrictKingMove(TChessboard& p)
{
    if (IsEdgeSquare(p.m_LastMove.to) || DoesLastMoveTouchRootKingSquare(p) || PassesAsCaptureOfCapturer(p, false))
        return TStepOutcome::Pass();
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    if (p.m_nWhiteQueens == 0 && !CanWhitePawnPromoteSafelyAtOnce(p))
        return GoodUnlessNoMate(RunCappedMateSearch(p, 3, MateInTwoByCheck));
    if (BlackOfficers(p) >= 1)
        return GoodUnlessNoMate(RunCappedMateSearch(p, 3, MateInTwo));
    return GoodUnlessNoMate(RunCappedMateSearch(p, 5, MateInThree));
}

// ---- non-strict form ----

bool WasLastWhiteMoveQueenPromotion(const TChessboard& p)
{
    // The parent's last move is the one played before the move being judged. A position without a
    // parent has no such move and gives false.
    return p.m_pParent != nullptr && p.m_pParent->m_LastMove.Promotion() == TYPE_QUEEN;
}

// One capture ahead: Black's only figure, or its new promotion, that White
// wins (or forks with the lone queen) brings the balance up by one.
int CountCaptureAhead(TChessboard& p)
{
    // Passing NO_SQUARE (255) makes the finder wrap round to 0 and scan from a1. With several
    // figures, only a piece promoted by the last move can become the target.
    const int figures = BlackOfficers(p);
    int target = NO_SQUARE;
    if (figures == 1)
        target = FindNextBlackFigureSquare(p, NO_SQUARE);
    else if (p.m_LastMove.Promotion() != 0)
        target = p.m_LastMove.to;
    // This also catches the case where no target was set, and must precede the file and rank
    // split.
    if (target >= 64)
        return 0;
    const int f = SquareFile(target), r = SquareRank(target);
    // An attacked target settles the answer here: guarded gives 0, unguarded gives 1. The queen
    // fork is tried only on a target White does not attack yet.
    if (p.IsSquareAttackedByWhite(f, r))
        return p.IsSquareAttackedByBlack(f, r) ? 0 : 1;
    return figures == 1 && p.m_nWhiteQueens == 1 && IsDoubtfulKeepKingWithinExtEdgeA(p, f, r) ? 1 : 0;
}

bool PassesByCapturedFigures(TChessboard& p)
{
    const int threshold = p.m_pSearchContext->m_heuristicParams.BandCaptureCount();
    if (threshold == 0)
        return false;
    // The narrowing keeps the sign: a balance arriving as 65535 becomes -1.
    int balance = static_cast<std::int16_t>(FigureBalance(p));
    // The capture adds at most one, so it is tried only when exactly one is lacking. With
    // threshold 2, a balance of 1 can reach 2 here, while a balance of 0 skips this step, gains at
    // most 1 from a promotion and fails.
    if (balance == threshold - 1)
        balance += CountCaptureAhead(p);
    if (balance < threshold) {
        const bool bPromotes = p.IsWhiteToMove() ? CanWhitePawnGetThroughNow(p)
                                                 : p.m_nWhitePawns != 0 && CanWhiteForcePawnPromotion(p) != 0;
        balance += bPromotes ? 1 : 0;
    }
    return balance >= threshold;
}

bool PassesOnThirdRingCorner(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    const bool bCorner = IsThirdRingCorner(p.BlackKingSquare());
    if (bCorner && context.m_heuristicParams.EdgeCornerIncluded() != 0)
        return true;
    if (HasStatus(p, kStatusNoPromotablePawn))
        return false;
    // Without a queen, the corner is excused only if the king was within the extended edge two
    // plies earlier.
    if (p.m_nWhiteQueens == 0) {
        const TChessboard* twoUp = p.m_pParent != nullptr ? p.m_pParent->m_pParent : nullptr;
        return bCorner && twoUp != nullptr && BlackKingEdgeDistance(*twoUp) <= 1;
    }
    if (WhiteHeavyPieces(p) < 3)
        return false;
    // Two heavy pieces near the king need two minor pieces beside them; with one minor piece the
    // answer is false.
    const int heavyNear = CountWhiteHeavyPiecesNearBlackKing(p);
    return heavyNear >= 3 || (heavyNear == 2 && CountWhiteMinorPiecesNearBlackKing(p) >= 2);
}

TStepOutcome JudgeEscape(TChessboard& p, TMove* reply)
{
    const bool bKingMove = p.m_aBoard[p.m_LastMove.to] == BLACK_KING;
    // The callee returns a count, not a yes or no: 0 means the king reaches no square two steps
    // away. It lifts the king off the board while counting and puts it back, so the board cannot
    // be const.
    if ((!bKingMove && IsLastMovedPieceCapturable(p)) || IsDoubtfulKeepKingWithinExtEdgeB(p) == 0)
        return TStepOutcome::Pass();
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    const TSearchContext& context = *p.m_pSearchContext;
    const bool bMinorsOrNear = p.m_nWhiteBishops + p.m_nWhiteKnights != 0 || KingsDistance(p) < 3;
    if (WhiteHeavyPieces(p) >= 2 && bMinorsOrNear && context.m_immobilityState.ImmobileFigureCount() == 0) {
        // A search that is called off proves nothing, so it passes without a verdict; only a
        // completed search without mate goes on to the deferral.
        switch (RunCappedMateSearch(p, 5, NarrowMateInThree)) {
        case TCappedSearch::Mate: return TStepOutcome::Good();
        case TCappedSearch::CalledOff: return TStepOutcome::Pass();
        case TCappedSearch::NoMate: break;
        }
    }
    if (context.m_heuristicParams.BandDeferMoves() == 0 || context.m_heuristicParams.BandCaptureCount() == 0)
        return TStepOutcome::Fires(kDoubtful, 0);
    return JudgeDeferral(p, reply);
}

TStepOutcome JudgeExtEdgeNonStrict(TChessboard& p, TMove* reply)
{
    // Beyond this test the king stands somewhere in the block c3 to f6.
    if (BlackKingEdgeDistance(p) <= 1 || WasLastWhiteMoveQueenPromotion(p) || PassesByCapturedFigures(p))
        return TStepOutcome::Pass();
    if (p.m_pSearchContext->m_heuristicParams.BandAdvancedPawnTrigger() != 0 && HasPawnForEdgeRelaxation(p))
        return TStepOutcome::Pass();
    if (BlackOfficers(p) == 0 && WhiteOfficers(p) >= 1 && IsThirdRingCorner(p.BlackKingSquare()))
        return TStepOutcome::Pass();
    // The mark decides the matter either way, so marked positions never reach the corner and
    // escape tests below.
    if (HasMark(p, kMarkEdgeException))
        return IsDeferredCheckDue(p) ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
    if (PassesOnThirdRingCorner(p))
        return TStepOutcome::Pass();
    return JudgeEscape(p, reply);
}

} // namespace

TStepOutcome JudgeKeepKingWithinExtEdge(TChessboard& p, TMove* reply)
{
    // The search context must be set, as it is read without a null test. Only the non-strict form
    // can use the reply.
    if (p.m_pSearchContext->m_heuristicParams.ExtendedEdgeStrict() == 0)
        return JudgeExtEdgeNonStrict(p, reply);
    return p.m_aBoard[p.m_LastMove.to] == BLACK_KING ? JudgeExtEdgeStrictKingMove(p) : JudgeExtEdgeStrictOtherMove(p);
}

} // namespace verdict
