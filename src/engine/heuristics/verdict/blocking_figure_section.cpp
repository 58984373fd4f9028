// The SH_DONTLETFIGUREUNBLOCK section of the verdict: the search takes the
// listed black figures to be of no use to Black while they stay blocked, so a
// reply that frees one is pruned unless White visibly keeps the upper hand.
// The strict form judges the first move off a listed square; the examining
// form weighs material, the king's room and a short sub-search. The rules of
// the examining form for rooks and queens live here, the others in
// blocking_figure_minor_rules.cpp.
#include <algorithm>

#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/move_marks.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/verdict/blocking_figure_section.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/blockades/blocked_figure_mates.h"
#include "engine/heuristics/mate_patterns/register_backed_mates.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/heuristics/verdict/unblock_section_predicates.h"
#include "engine/heuristics/verdict/blocking_figure_squeeze.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/short_mates/short_mates.h"

namespace verdict {
namespace unblock {
namespace {

// The position this thread's search started from: the context's root, which
// the thread owns (positions above it may belong to another thread), or the
// oldest ancestor when no root is set.
const TChessboard& SearchStart(const TChessboard& position)
{
    const TChessboard* root = position.m_pSearchContext->m_placement.Root();
    const TChessboard* p = &position;
    while (p != root && p->m_pParent != nullptr)
        p = p->m_pParent;
    return *p;
}

// Plain searches of the ladders, and the deep ones that excuse replies.
BYTE RunPlainRung(TChessboard& position, TLadder ladder)
{
    switch (ladder) {
    case TLadder::TwoMove: return IsMateInTwo(position) ? 1 : 0;
    case TLadder::NarrowTwoMove: return IsMateInTwoByCheckWithSingleReply(position) ? 1 : 0;
    case TLadder::NarrowThreeMove: return HasMateInThreeNarrowWithRegisterProbe(position) ? 1 : 0;
    }
    return 0;
}

BYTE RunDeepRung(TChessboard& copy, TLadder ladder)
{
    switch (ladder) {
    case TLadder::TwoMove: return IsMateInTwoExceptBlockedFigure(copy);
    case TLadder::NarrowTwoMove: return IsMateInTwoByCheckExceptBlockedFigure(copy);
    case TLadder::NarrowThreeMove: return IsMateInThreeExceptBlockedFigure(copy);
    }
    return 0;
}

// The listed square has been the destination of a move of the line: the man
// leaving it now is not the listed figure.
bool HasSquareBeenReachedDuringLine(const TChessboard& position, int square)
{
    for (const TChessboard* a = position.m_pParent; a != nullptr && a->m_pParent != nullptr; a = a->m_pParent)
        if (a->m_LastMove.to == square)
            return true;
    return false;
}

// The figure went back next to its listed square where the parent's parent
// still had it; only for figures of the immobility analysis' watch list.
bool IsWatchedFigureStillHome(const TChessboard& position, int index, int listed)
{
    const TSearchContext& context = *position.m_pSearchContext;
    if (!context.m_immobilityState.WatchedFiguresPawnFlag() || !context.m_immobilityState.WatchedBlackFigures().Contains(static_cast<BYTE>(listed)))
        return false;
    const TChessboard* parent = position.m_pParent;
    const TChessboard* before = parent != nullptr ? parent->m_pParent : nullptr;
    if (before == nullptr)
        return false;
    const BYTE square = before->m_aBlockingFigureSquares[index];
    return square < 64 && KingDistance(square, listed) <= 1;
}

// The unblock test of a freed rook or queen that White has not out-gained.
TEnd TestHeavyUnblock(const TExamination& e)
{
    if (IsDoubtfulDontLetFigureUnblockA(e.position))
        return TEnd::Next;
    const BYTE r = RunLadder(e.position, e.index, TLadder::NarrowTwoMove);
    if (const auto end = HandleLadderAnswer(r, e.bUndecided, true))
        return *end;
    return IsDoubtfulDontLetFigureUnblockB(e.position) ? TEnd::Next : TEnd::Fires;
}

// Two queens aimed at the king and a mate in three make up for the freed figure.
bool DoQueensStillMate(TChessboard& position)
{
    return position.m_shPliesLeft >= 5 && position.m_nWhiteQueens >= 2 &&
           CountWhiteQueensReachingBlackKingZone(position) >= 2 && IsMateInThree(position);
}

// The pressure test: White ahead in officers must show a quick mate.
TEnd TestHeavyPressure(const TExamination& e, int nearOfficers)
{
    TChessboard& p = e.position;
    if (nearOfficers == 0 && CountWhitePiecesAdjacentToBlackKing(p) >= 2 && CountWhitePiecesNearBlackKing(p) >= 3)
        return TEnd::Next;
    if (HasMateByChecksWithForcedReplies(p, 7))
        return TEnd::Next;
    const BYTE r = RunLadder(p, e.index, TLadder::TwoMove);
    if (const auto end = HandleLadderAnswer(r, e.bUndecided, true))
        return *end;
    return DoQueensStillMate(p) ? TEnd::Next : TEnd::Fires;
}

// A freed rook or queen that White can take at once.
bool CanWhiteWinHeavyFigure(TChessboard& p, int q)
{
    const int f = SquareFile(q), r = SquareRank(q);
    if (CanWhitePawnCaptureOnSquare(p, f, r))
        return true;
    return p.IsSquareAttackedByWhite(f, r) &&
           (!p.IsSquareAttackedByBlack(f, r) || CanWhiteCaptureOnSquareKeepingPromotion(p, q));
}

TEnd ExamineHeavyFigure(const TExamination& e)
{
    TChessboard& p = e.position;
    const int q = e.square;
    const bool bTookOfficer = HasLastMoveTakenOfficer(p);
    if (IsCornerSquare(q) && !bTookOfficer)
        return TEnd::Next;
    if (KingDistance(q, e.listed) <= 1 || IsWatchedFigureStillHome(p, e.index, e.listed) || IsCornerBattery(p))
        return TEnd::Next;
    if (!bTookOfficer && CanWhiteWinHeavyFigure(p, q)) {
        MarkReply(e.reply);
        return TEnd::Next;
    }
    const BYTE b = ComputeOfficerBalanceWithPromotion(p);
    if (static_cast<signed char>(b) <= 0)
        return TestHeavyUnblock(e);
    const int nearOfficers = CountBlackOfficersNearBlackKing(p, q);
    if (b < 2)
        return CountBlackKingFlightSquaresLifted(p) >= 2 ? TestHeavyUnblock(e) : TestHeavyPressure(e, nearOfficers);
    if ((p.m_dwSpecialHeuristics & SH_SEASNAKE) != 0) {
        MarkReply(e.reply);
        return TEnd::Next;
    }
    return TestHeavyPressure(e, nearOfficers);
}

// The first move of a listed figure off its square: let go only when White
// forces mate by checks or the figure stands there to be taken.
TStepOutcome JudgeStrictForm(TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    const int n = ListedBlockingFigureCount(context.m_unblockState);
    for (int i = 0; i < n; ++i) {
        const int listed = context.m_unblockState.BlockingFigureSquares()[i];
        if (p.m_LastMove.from != listed || HasSquareBeenReachedDuringLine(p, listed))
            continue;
        if (IsDoubtfulDontLetFigureUnblockD(p, 7))
            return TStepOutcome::Good();
        const int f = SquareFile(p.m_LastMove.to), r = SquareRank(p.m_LastMove.to);
        if (HasLastMoveTakenOfficer(p) || p.IsSquareAttackedByBlack(f, r) || !p.IsSquareAttackedByWhite(f, r))
            return TStepOutcome::Fires(kDoubtful, SH_DONTLETFIGUREUNBLOCK);
    }
    return TStepOutcome::Pass();
}

TStepOutcome JudgeExaminingForm(TChessboard& p, TMove* reply, bool bPawnExempt)
{
    TSearchContext& context = *p.m_pSearchContext;
    const int n = ListedBlockingFigureCount(context.m_unblockState);
    bool bUndecided = false;
    for (int i = 0; i < n; ++i) {
        const int q = p.m_aBlockingFigureSquares[i];
        if (q == NO_SQUARE || q != p.m_LastMove.to)
            continue;
        context.m_unblockState.SelectUnblockFigure(static_cast<BYTE>(i));
        const TExamination e{p, reply, i, q, context.m_unblockState.BlockingFigureSquares()[i], bPawnExempt, bUndecided};
        const TEnd end = (PieceType(p.m_aBoard[q]) & TYPE_ROOK) != 0 ? ExamineHeavyFigure(e) : ExamineMinorFigure(e);
        if (end == TEnd::Fires)
            return TStepOutcome::Fires(kDoubtful, SH_DONTLETFIGUREUNBLOCK);
        if (end == TEnd::Good)
            return TStepOutcome::Good();
    }
    TStepOutcome outcome = TStepOutcome::Pass();
    outcome.bUndecided = bUndecided;
    return outcome;
}

// White without officers needs a pawn beyond the fourth rank, and one on the
// fifth only while Black has nothing but pawn moves.
bool IsWhiteTooWeakToHold(TChessboard& p)
{
    if (WhiteOfficers(p) != 0)
        return false;
    const int last = static_cast<signed char>(FindLastWhitePawnSquare(p));
    return last < 32 || (last < 40 && HasBlackNonPawnMove(p) > 0);
}

} // namespace

bool HasLastMoveTakenOfficer(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    return parent != nullptr && !position.m_LastMove.IsNull() &&
           PieceType(parent->m_aBoard[position.m_LastMove.to]) >= TYPE_BISHOP;
}

BYTE ComputeOfficerBalance(const TChessboard& position)
{
    const TChessboard& start = SearchStart(position);
    const int black = BlackOfficers(start) - BlackOfficers(position);
    const int white = WhiteOfficers(start) - WhiteOfficers(position);
    return static_cast<BYTE>(black - white);
}

BYTE ComputeOfficerBalanceWithPromotion(TChessboard& position)
{
    const BYTE b = ComputeOfficerBalance(position);
    return b <= 1 && CanWhiteForcePawnPromotion(position) != 0 ? static_cast<BYTE>(b + 1) : b;
}

bool IsCornerBattery(const TChessboard& position)
{
    const int k = position.BlackKingSquare();
    if (k < 0 || !IsCornerSquare(k) || position.m_nWhiteQueens + position.m_nWhiteRooks < 2)
        return false;
    const int df = SquareFile(k) == 0 ? 1 : -1, dr = SquareRank(k) == 0 ? 1 : -1;
    const int fd = SquareFile(k) + df, rd = SquareRank(k) + dr;
    if (position.m_aBoard[MakeSquare(fd, rd)] != WHITE_ROOK || !IsRookOrQueenLinedUpWithSquare(position, fd, rd))
        return false;
    for (int f = fd + df, r = rd + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return man == WHITE_BISHOP || man == WHITE_QUEEN;
    }
    return false;
}

bool HasAnotherDisplacedFigure(const TChessboard& position, int index)
{
    const TSearchContext& context = *position.m_pSearchContext;
    const int n = ListedBlockingFigureCount(context.m_unblockState);
    for (int j = 0; j < n; ++j) {
        const BYTE now = position.m_aBlockingFigureSquares[j];
        const BYTE listed = context.m_unblockState.BlockingFigureSquares()[j];
        if (j != index && now < 64 && listed < 64 && KingDistance(now, listed) >= 2)
            return true;
    }
    return false;
}

void MarkReply(TMove* reply)
{
    if (reply != nullptr)
        reply->flags |= kReplyExamineMark;
}

BYTE RunLadder(TChessboard& position, int index, TLadder ladder)
{
    const int plies = position.m_shPliesLeft;
    const int horizon = ladder == TLadder::NarrowThreeMove ? 5 : 3;
    if (plies <= 1)
        return IsMateInOne(position) ? 1 : 0;
    if (plies <= horizon)
        return RunPlainRung(position, ladder);
    // The same position with a shorter horizon, in the next node.
    TChessboard* copy = PrepareChildSlot(position);
    copy->m_shPliesLeft = static_cast<WORD>(horizon);
    copy->m_pParent = position.m_pParent;
    if (plies > 7 && !HasAnotherDisplacedFigure(position, index))
        return RunDeepRung(*copy, ladder);
    return RunPlainRung(*copy, ladder);
}

std::optional<TEnd> HandleLadderAnswer(BYTE answer, bool& bUndecided, bool bMaySettle)
{
    if (answer == 2) {
        bUndecided = true;
        return TEnd::Next;
    }
    if (answer == 1)
        return bMaySettle && !bUndecided ? TEnd::Good : TEnd::Next;
    return std::nullopt;
}

} // namespace unblock

TStepOutcome JudgeDontLetFigureUnblock(TChessboard& position, TMove* reply)
{
    const TSearchContext& context = *position.m_pSearchContext;
    bool bPawnExempt = false;
    if (context.m_choiceState.BlackPawnsHeldByBishop()) {
        const BYTE flights = CountBlackKingFlightSquaresLifted(position);
        if (BlackOfficers(position) <= 1 && flights <= 1)
            return TStepOutcome::Pass();
        bPawnExempt = position.m_nBlackPawns < 5 && flights <= 1;
    }
    if (unblock::IsWhiteTooWeakToHold(position))
        return TStepOutcome::Fires(kDoubtful, SH_DONTLETFIGUREUNBLOCK);
    if (context.m_unblockState.EffParameter() == 0)
        return unblock::JudgeStrictForm(position);
    return unblock::JudgeExaminingForm(position, reply, bPawnExempt);
}

} // namespace verdict
