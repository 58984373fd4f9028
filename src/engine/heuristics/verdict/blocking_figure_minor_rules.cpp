// The examining form of the SH_DONTLETFIGUREUNBLOCK section for a listed
// bishop, knight or pawn that has just moved: excuses first (the edge, a
// short step, a figure White can take, a pin line it keeps shut), then the
// material balance chooses between a pressure test and a queen test, each a
// short sub-search, and a squeeze closes the examination.
#include <algorithm>

#include "board/attacks.h"

#include "board/attack_lists.h"
#include "board/black_king_zone.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/verdict/blocking_figure_section.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/verdict/unblock_section_predicates.h"
#include "engine/heuristics/verdict/blocking_figure_squeeze.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/heuristics/routes/white_king_routes.h"

namespace verdict::unblock {
namespace {

int BlackKingEdgeDistanceOf(const TChessboard& p)
{
    const int f = p.m_byBlackKingFile, r = p.m_byBlackKingRank;
    return std::min(std::min(f, 7 - f), std::min(r, 7 - r));
}
bool IsPresentBlackKingOnEdge(const TChessboard& p) { return p.BlackKingSquare() >= 0 && BlackKingEdgeDistanceOf(p) == 0; }

// White's last move (the parent's) and what it took, if anything.
BYTE PieceTakenByWhite(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    const TChessboard* before = parent != nullptr ? parent->m_pParent : nullptr;
    if (before == nullptr || parent->m_LastMove.IsNull())
        return PIECE_EMPTY;
    return before->m_aBoard[parent->m_LastMove.to];
}

// The strict edge heuristic already keeps Black's heavy figures in check.
bool IsLeftToStrictEdge(const TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    if ((p.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) == 0 || !context.m_heuristicParams.EdgeStrict())
        return false;
    return p.m_nBlackRooks + p.m_nBlackQueens > CountListedBlackHeavyFigures(p) ||
           (PieceType(PieceTakenByWhite(p)) & TYPE_ROOK) != 0;
}

// The capture of a white officer was forced, or a white pawn threatens to queen.
bool IsOfficerCaptureExcused(const TChessboard& p, int q)
{
    return HasWhitePawnPromotionThreat(p, q) || IsDoubtfulDontLetFigureUnblockC(*p.m_pParent, p.m_LastMove);
}

// The only man between the key figure's second square and the black king.
bool IsOnlyManOnLineToKing(const TChessboard& p, int k, int q)
{
    const int king = p.BlackKingSquare();
    if (!AreAligned(k, king))
        return false;
    const int step = LineStep(k, king);
    int men = 0;
    for (int s = k + step; s != king; s += step)
        if (p.m_aBoard[s] != PIECE_EMPTY && (s != q || ++men > 1))
            return false;
    return men == 1;
}

// The moved figure was the only defender of the key figure's second square
// and still shuts the line from the pinning piece to the black king.
bool DoesFigureKeepKeyLineShut(TChessboard& p, int q, int f)
{
    const TSearchContext& context = *p.m_pSearchContext;
    if ((p.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) == 0 || p.m_chWhiteKingChecker != NO_CHECKER)
        return false;
    BYTE pin[2];
    FindKeyFigurePinOnBlackKing(p, pin);
    const int pinner = pin[0], k = context.m_heuristicParams.KeyFigurePinnedSquare();
    if (pinner > 63 || k > 63 || !IsBlackPiece(p.m_aBoard[k]))
        return false;
    const TChessboard& parent = *p.m_pParent;
    BYTE defenders[kMaxAttackListEntries];
    int count = parent.ListUnpinnedBlackAttackersExceptKingWithXRays(SquareFile(k), SquareRank(k), defenders);
    const int parentKing = parent.BlackKingSquare();
    int only = count == 1 ? defenders[0] & 63 : -1;
    if (parentKing >= 0 && KingDistance(parentKing, k) == 1 &&
        !parent.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(k), SquareRank(k), f)) {
        only = count == 0 ? parentKing : -1;
        ++count;
    }
    return count == 1 && only == f && IsSquareBetween(q, pinner, p.BlackKingSquare()) &&
           IsOnlyManOnLineToKing(p, k, q) && !DoesPieceAttackSquare(p, pinner, q);
}

// White holds the king on the edge with queen and officers while every black
// heavy figure stays blocked: the figure leaves the parent's list.
bool AreHeavyFiguresHeldAnyway(TChessboard& p)
{
    if (p.m_nWhiteQueens == 0 || !IsPresentBlackKingOnEdge(p) || WhiteOfficers(p) < 2)
        return false;
    if (static_cast<signed char>(ComputeOfficerBalance(p)) < 1)
        return false;
    return p.m_nBlackQueens + p.m_nBlackRooks == CountStillBlockedBlackQueens(p) + CountStillBlockedBlackRooks(p);
}

void ReleaseFromParentList(const TExamination& e)
{
    const TChessboard& p = e.position;
    const bool bWhiteTook = PieceTakenByWhite(p) != PIECE_EMPTY;
    // The later replies from the parent no longer treat the figure as listed.
    if (TChessboard* parent = bWhiteTook ? nullptr : WritableParent(p))
        parent->m_aBlockingFigureSquares[e.index] = NO_SQUARE;
}

// White's men around the king and Black's officers beyond the list choose
// between the narrow three-move ladder and the two-move ladder.
TLadder ChooseLadder(const TChessboard& p)
{
    const int k = p.BlackKingSquare(), w = p.WhiteKingSquare();
    const int a = CountWhiteAttackersOfBlackKingZoneForUnblock(p) + (w >= 0 && KingDistance(k, w) <= 3 ? 1 : 0);
    const int s = BlackOfficers(p) - static_cast<int>(p.m_pSearchContext->m_unblockState.BlockingFigureCount());
    return a >= 4 && s <= 1 ? TLadder::NarrowThreeMove : TLadder::TwoMove;
}

// The figure withdrew from the black king's zone with White's attack on it
// strong enough for a forced mate.
bool HasZoneRetreatMate(TChessboard& p, int f, int q, int flights)
{
    if (!DoesPieceReachBlackKingZone(*p.m_pParent, f) || DoesPieceReachBlackKingZone(p, q))
        return false;
    return flights <= 1 && CountWhiteAttackersOfBlackKingZoneExclPawns(p) >= 2 &&
           HasWhiteCheckToUnattackedSquare(p) && HasForcedMateForUnblockClosing(p);
}

// The closing test after a ladder found no mate: a squeeze lets the figure go.
TEnd CloseExamination(const TExamination& e, int flights)
{
    TChessboard& p = e.position;
    const TSearchContext& context = *p.m_pSearchContext;
    if (p.m_shPliesLeft >= 7) {
        const int origin = TraceSquareToRoot(p, e.square);
        if (origin >= 0 && origin < 64 && context.m_immobilityState.WatchedBlackFigures().Contains(static_cast<BYTE>(origin)) &&
            HasZoneRetreatMate(p, p.m_LastMove.from, e.square, flights))
            return TEnd::Next;
    }
    return IsDoubtfulDontLetFigureUnblockB(p) ? TEnd::Next : TEnd::Fires;
}

TEnd HandleAnswer(const TExamination& e, BYTE r, bool bMaySettle, int flights)
{
    if (const auto end = HandleLadderAnswer(r, e.bUndecided, bMaySettle))
        return *end;
    return CloseExamination(e, flights);
}

// White is ahead by more officers than Black keeps near its king.
TEnd ApplyPressureBranch(const TExamination& e, int nearOfficers, int flights)
{
    TChessboard& p = e.position;
    if (nearOfficers == 0 && CountWhitePiecesAdjacentToBlackKing(p) >= 2 && CountWhitePiecesNearBlackKing(p) >= 3)
        return TEnd::Next;
    const TLadder ladder = ChooseLadder(p);
    const BYTE r = HasMateByChecksWithForcedReplies(p, 7) ? 1 : RunLadder(p, e.index, ladder);
    return HandleAnswer(e, r, true, flights);
}

TEnd RunForcedOrLadder(const TExamination& e, TLadder ladder, bool bMaySettle, int flights)
{
    TChessboard& p = e.position;
    if (HasMateByChecksWithForcedReplies(p, 7))
        return TEnd::Next;
    return HandleAnswer(e, RunLadder(p, e.index, ladder), bMaySettle, flights);
}

// The king has at most one free square away from the edge and White keeps
// checking it.
bool IsKingCrowded(TChessboard& p, int b)
{
    if (b < 1 || WhiteOfficers(p) < 2 || CountBlackKingInnerFlightSquaresLifted(p) > 1)
        return false;
    return p.m_shPliesLeft <= 1 || HasWhiteCheckToUnattackedSquare(p);
}

TEnd ApplyQueenBranch(const TExamination& e, int b, bool bTookOfficer, int flights)
{
    TChessboard& p = e.position;
    if (p.m_nWhiteQueens != 0) {
        if (IsKingCrowded(p, b))
            return TEnd::Next;
        if (IsPresentBlackKingOnEdge(p) && !bTookOfficer)
            return RunForcedOrLadder(e, ChooseLadder(p), false, flights);
    } else if (IsPresentBlackKingOnEdge(p) && PieceTakenByWhite(p) != PIECE_EMPTY) {
        return RunForcedOrLadder(e, TLadder::TwoMove, true, flights);
    }
    return RunForcedOrLadder(e, TLadder::NarrowTwoMove, true, flights);
}

// The excuses that end the examination before the material is weighed; the
// officer-capture flag may be cleared on the way.
bool IsFigureExcused(const TExamination& e, bool& bTookOfficer)
{
    TChessboard& p = e.position;
    const int q = e.square;
    if (e.bPawnExempt && IsBlackPawnByte(p.m_aBoard[q]))
        return true;
    bTookOfficer = HasLastMoveTakenOfficer(p);
    if (IsLeftToStrictEdge(p))
        return true;
    if (bTookOfficer && IsOfficerCaptureExcused(p, q))
        bTookOfficer = false;
    if (!bTookOfficer && IsEdgeSquare(q) && (p.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) == 0)
        return true;
    return KingDistance(q, e.listed) <= 1 || DoesFigureKeepKeyLineShut(p, q, p.m_LastMove.from);
}

} // namespace

TEnd ExamineMinorFigure(const TExamination& e)
{
    TChessboard& p = e.position;
    const int q = e.square;
    bool bTookOfficer = false;
    if (IsFigureExcused(e, bTookOfficer))
        return TEnd::Next;
    if (AreHeavyFiguresHeldAnyway(p)) {
        ReleaseFromParentList(e);
        return TEnd::Next;
    }
    const int f = SquareFile(q), r = SquareRank(q);
    const bool bCapturable =
        CanWhitePawnCaptureOnSquare(p, f, r) || (p.IsSquareAttackedByWhite(f, r) && !p.IsSquareAttackedByBlack(f, r));
    if (bCapturable && !bTookOfficer) {
        MarkReply(e.reply);
        return TEnd::Next;
    }
    if (bCapturable && p.m_shPliesLeft > 1 && HasMateInTwoByMoveToSquare(p, q))
        return TEnd::Next;
    if (IsCornerBattery(p))
        return TEnd::Next;
    const int b = static_cast<signed char>(ComputeOfficerBalanceWithPromotion(p));
    int nearOfficers = -1;
    if (b > 0) {
        nearOfficers = CountBlackOfficersNearBlackKing(p, q);
        if (b >= 2 && (p.m_dwSpecialHeuristics & SH_SEASNAKE) != 0)
            return TEnd::Next;
    }
    const int flights = CountBlackKingFlightSquaresLifted(p);
    if (b - nearOfficers >= 1 && b - nearOfficers - flights >= 1)
        return ApplyPressureBranch(e, nearOfficers, flights);
    return ApplyQueenBranch(e, b, bTookOfficer, flights);
}

} // namespace verdict::unblock
