// The skeleton shared by the forced-mate nodes of the heuristic verdict and
// of the move evaluators (included by ffm_verdict_node.cpp,
// ffm_queen_cap_nodes.cpp and ffm_evaluator_nodes.cpp, and by the tests that
// run it with traits of their own). A node is the
// skeleton with a traits record N that says which steps it takes and how:
//
//   kProbesRegister, kReportsProgress, kPublishes    the optional steps
//   kQuickMask                                       the quicker-mate test's mask (none, 0, or the position's less FFM)
//   kChecksOnly                                      only candidates that give check count (no null move, no stalemate)
//   kVerifiesReplies                                 the Verify ordering of Black's replies (else NoVerify)
//   kOrdersWhite                                     White's candidates ordered when the budget and plies are 13 or more
//   kQueenCap                                        the replies to a queen move searched with at most 4 moves
//   kKnightCycle                                     the knight-check cycle is computed
//   kKind                                            what the node reports to an installed observer
//   Generate(node, escalation, K, list)              the candidates without a hand-over
//   Search(reply, budget)                            the node itself on a reply position
//   Continue(reply, budget)                          the search after a failed one when K is set (0: none)
//   HandOff(node, count, list, nMoves)               the multithreading driver (a TFFMHandOff), when kFansOut
//
// A node answers 1 (a mate), 0 (none) or SEARCH_INTERRUPTED: a search given
// up for a reorder request is neither; a reply whose search a request below
// the node cut short is passed by and searched again after the others; a
// candidate cut short otherwise counts as failed and is not searched again: a
// request above the node leaves the node without a verdict, a stop ends it
// with 0.
//
// The skeleton allocates nothing: both lists live in the frame and every
// child in the search context's slots.
#pragma once

#include <algorithm>
#include <optional>

#include "board/check_info.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/ffm_verdict_observer.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/forcedmate/node_predicates.h"
#include "engine/forcedmate/search_protocol.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/node_hooks.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/ffm_hand_off.h"
#include "engine/search/search_results.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/solve_run_services.h"

namespace ffm::skeleton {

// A budget at or above this mark asks the node to hand its moves off.
inline constexpr WORD kHandOffMark = 0x3FFF;
// The budget of the replies to a capped queen move.
inline constexpr WORD kQueenCapBudget = 4;
// A tablebase mate, or the quicker-mate depth, never looks further than this.
inline constexpr WORD kQuickerMateCap = 11;

// The mask the quicker-mate test runs under.
enum class TQuickMask : BYTE { None, Empty, OwnLessForcedMate };

// Where the line repeats: the position itself, or its grandparent, comes
// back to the search's start but for a captured black pawn.
struct TEscalation {
    bool bSelf = false;
    bool bGrandparent = false;
};

inline TEscalation ReadEscalation(const TChessboard& node)
{
    TEscalation e;
    if (node.m_shPliesLeft < 13)
        return e;
    e.bSelf = IsRepetitionExceptCapturedBlackPawn(node);
    const TChessboard* grandparent = node.m_pParent != nullptr ? node.m_pParent->m_pParent : nullptr;
    if (!e.bSelf && grandparent != nullptr && node.m_shPliesAtStart >= node.m_shPliesLeft + 6)
        e.bGrandparent = IsRepetitionExceptCapturedBlackPawn(*grandparent);
    return e;
}

// Budgets of three plies or less: mate in one, or in two on the position or
// on a copy cut to three plies that keeps the position's parent.
inline TSearchResult AnswerShortBudget(TChessboard& node, WORD budgetPlies)
{
    const WORD plies = node.m_shPliesLeft;
    if (std::min(budgetPlies, plies) != 3)
        return IsMateInOne(node) ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
    if (IsMateInOne(node))
        return TSearchResult::SEARCH_MATE;
    if (plies <= 3)
        return IsMateInTwo(node) ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
    if (!HasChildSlot(node))
        return TSearchResult::SEARCH_NO_MATE;
    TChessboard* copy = PrepareChildSlot(node);
    copy->m_pParent = node.m_pParent;
    copy->m_shPliesLeft = 3;
    return IsMateInTwo(*copy) ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
}

// The temporary register on the node within the bound: the answer it
// settles, or nothing when the search goes on.
inline std::optional<TSearchResult> ProbeRegister(TChessboard& node, WORD bound)
{
    if (node.m_shPliesAtStart < 10 || !AgreesWithRegisterKey(node))
        return std::nullopt;
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(node);
    if (reg == nullptr)
        return std::nullopt;
    TRegisterVerdict found;
    {
        TOneColourMarkerGuard marker(node);
        found = reg->Find(bound, node, node.m_dwSpecialHeuristics, node.m_dwHeurParams);
    }
    if (found == REGISTER_MATE)
        return TSearchResult::SEARCH_MATE;
    if (found == REGISTER_NO_MATE)
        return TSearchResult::SEARCH_NO_MATE;
    if (found == REGISTER_DOUBTFUL && node.m_byPassMode < 2 && (node.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0)
        return TSearchResult::SEARCH_NO_MATE;
    return std::nullopt;
}

inline void ReportProgress(const TChessboard& node)
{
    const WORD plies = node.m_shPliesLeft;
    if (plies % 32 != 11 || (plies != 11 && node.m_shPliesAtStart < plies + 11))
        return;
    if (const TProgressCallback callback = g_pfnProgressCallback.load())
        callback(&node, nullptr);
}

// The quicker-mate test within depth; the node's mask and parameters come
// back as they were.
template <TQuickMask Mask>
bool FindsQuickerMate(TChessboard& node, WORD depth)
{
    const DWORD mask = node.m_dwSpecialHeuristics;
    const DWORD params = node.m_dwHeurParams;
    if constexpr (Mask == TQuickMask::Empty) {
        node.m_dwSpecialHeuristics = 0;
    } else {
        DWORD quick = mask & ~static_cast<DWORD>(SH_FINDFORCEDMATE);
        // Of the two flags that force VerifyHeuristics 1, the custom mode is the
        // one read here, as the nodes' own quick test reads it (ReducedQuickTestMask),
        // so that both quick tests of a forced-mate node drop the same heuristic.
        if (node.m_pSearchContext->m_forcedMateState.ForcedMateCustomMode() != 0)
            quick &= ~static_cast<DWORD>(SH_ASSERTBLACKKINGSURROUNDED);
        node.m_dwSpecialHeuristics = quick;
    }
    node.m_dwHeurParams = ComputeHeurParams(node);
    ClearQuickerMateCredit(node);
    const bool bMate = LookForQuickerMate(node, static_cast<std::int16_t>(depth));
    node.m_dwSpecialHeuristics = mask;
    node.m_dwHeurParams = params;
    return bMate;
}

// Black's replies after a quiet candidate: every man's moves in square order,
// and Black's pass when one-colour play is on. kTooManyQuietReplies when
// they do not fit in the room: a reply left out could be the escape, so the
// candidate is then dropped.
inline constexpr int kTooManyQuietReplies = -1;
inline int CollectQuietReplies(const TChessboard& after, TMove* replies, bool bWithPass)
{
    int count = 0;
    TMove moves[kMaxMovesPerMan + 1];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(after.m_aBoard[s]))
            continue;
        const BYTE n = after.GenerateBlackPieceMoves(s, moves);
        if (count + n > ffm::kListCapacity)
            return kTooManyQuietReplies;
        for (BYTE j = 0; j < n; ++j)
            replies[count++] = moves[j];
    }
    const int king = after.BlackKingSquare();
    if (bWithPass && IsOneColourPlay(after) && king >= 0) {
        if (count >= ffm::kListCapacity)
            return kTooManyQuietReplies;
        TMove pass{};
        pass.from = pass.to = static_cast<BYTE>(king);
        pass.flags = 0;
        replies[count++] = pass;
    }
    return count;
}

inline BYTE CollectCheckEvasions(const TChessboard& after, TMove* replies)
{
    TMove moves[kMaxMoves];
    const BYTE n = std::min<BYTE>(after.GenerateBlackMovesOutOfCheck(moves), ffm::kListCapacity);
    std::copy(moves, moves + n, replies);
    return n;
}

inline void RecordCurrentMove(TSearchContext* ctx, WORD plies, int index)
{
    ctx->m_plyMoves.NoteCurrentMove(plies, static_cast<BYTE>(index));
}

inline void PublishList(TSearchContext* ctx, WORD plies, TMove* list, BYTE count)
{
    ctx->m_plyMoves.ListMoves(plies, list, count);
}

// The budget of the replies to the candidate: one move less, or the queen
// cap after a white queen move with Black short of free officers.
template <class N>
WORD ReplyBudget(const TChessboard& node, const TChessboard& after, const TMove& move, WORD nMoves)
{
    const WORD budget = static_cast<WORD>(nMoves - 1);
    if constexpr (N::kQueenCap)
        if (after.m_aBoard[move.to] == WHITE_QUEEN && CountBlackOfficersNotInBlockingList(node) < 3 &&
            budget > kQueenCapBudget)
            return kQueenCapBudget;
    return budget;
}

// Black's replies to the candidate, ordered and pruned; nothing when the
// ordering drops the candidate.
template <class N>
std::optional<BYTE> PrepareReplies(const TChessboard& node, TChessboard& after, TMove* replies)
{
    const int collected = IsBlackInCheck(after) ? CollectCheckEvasions(after, replies)
                                                : CollectQuietReplies(after, replies, !N::kChecksOnly);
    if (collected == kTooManyQuietReplies)
        return std::nullopt;
    BYTE count = static_cast<BYTE>(collected);
    const bool bOrder = N::kVerifiesReplies ? count >= 2 : (count > 1 && node.m_shPliesLeft >= 4);
    if (bOrder) {
        const int kept = N::kVerifiesReplies ? SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(after, count, replies)
                                             : SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Full>(after, count, replies);
        if (kept < 0)
            return std::nullopt;
        count = static_cast<BYTE>(std::min<int>(kept, count));
    }
    if constexpr (N::kPublishes)
        PublishList(after.m_pSearchContext, after.m_shPliesLeft, replies, count);
    return count;
}

// The standard-search fallback on an unmated reply, held to the node's own
// budget less one move (never the queen-move cap): the reply's plies left are
// cut to that budget in plies while it runs, so that a mate it finds lies
// within the node's own bound.
inline TFallbackOutcome FallbackMatesWithinBudget(const TChessboard& node, const TMove& move, TChessboard& after,
                                                  TChessboard& reply, WORD budget)
{
    const WORD plies = reply.m_shPliesLeft;
    reply.m_shPliesLeft = std::min(plies, static_cast<WORD>(2 * budget - 1));
    const TFallbackOutcome outcome = TryStandardSearchFallback<false>(node, move, after, reply);
    reply.m_shPliesLeft = plies;
    return outcome;
}

// The node's answer folded from its driver's: a mate only for exactly a
// mate, no verdict for an interrupted search, no mate for every other code.
constexpr TSearchResult FoldDriverAnswer(TSearchResult answer)
{
    if (answer == TSearchResult::SEARCH_MATE || answer == TSearchResult::SEARCH_INTERRUPTED)
        return answer;
    return TSearchResult::SEARCH_NO_MATE;
}

// Every reply of the candidate is mated (a reply the standard search mates
// counts as mated too, and the loop goes on); Refuted at the first
// refutation, Interrupted when a reply's search gave up for a reorder.
// nMoves: the node's own budget; each reply's is decided when it is searched.
template <class N>
TCandidateOutcome AreAllRepliesMated(TChessboard& node, TChessboard& after, const TMove& move, TMove* replies, BYTE count,
                        WORD nMoves, bool bKnightCycle, int& legal)
{
    TSearchContext* ctx = node.m_pSearchContext;
    // Each reply set aside for a request below the node comes once more after the others: given up, it is no
    // mated reply, and a mate of the candidate is stored and may list a key.
    TReplySearchOrder order(count);
    for (int j = 0; order.Next(j);) {
        const BYTE k = static_cast<BYTE>(j);
        TChessboard* reply = PrepareChildSlot(after);
        TMove played = replies[k];
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played));
        if (!IsMoveMade(made))
            continue;
        if (IsMoveCutOff(made))
            return TCandidateOutcome::Refuted;
        ++legal;
        if constexpr (N::kPublishes)
            RecordCurrentMove(ctx, after.m_shPliesLeft, k);
        if (IsFFMLineRepetition(*reply))
            return TCandidateOutcome::Refuted;
        const WORD budget = ReplyBudget<N>(node, after, move, nMoves);
        TSearchResult answer = N::Search(*reply, budget);
        if (answer == TSearchResult::SEARCH_NO_MATE && bKnightCycle)
            answer = N::Continue(*reply, budget);
        WithdrawReorderBelow(node);
        if (answer == TSearchResult::SEARCH_INTERRUPTED) {
            if (order.SetAside(node, k))
                continue;
            return TCandidateOutcome::Interrupted;
        }
        EndRequestBelowOfAnsweredReply(node);
        if (answer == TSearchResult::SEARCH_MATE)
            continue;
        const TFallbackOutcome fallback =
            FallbackMatesWithinBudget(node, move, after, *reply, static_cast<WORD>(nMoves - 1));
        if (fallback == TFallbackOutcome::Interrupted) {
            WithdrawReorderBelow(node);
            if (order.SetAside(node, k))
                continue;
            return TCandidateOutcome::Interrupted;
        }
        EndRequestBelowOfAnsweredReply(node);
        if (fallback == TFallbackOutcome::Fails)
            return TCandidateOutcome::Refuted;
    }
    return TCandidateOutcome::Mates;
}

// Candidate i: it mates when the child checkmates, or every reply is mated
// and the child is no stalemate (the mate is stored with the budget in
// plies); Interrupted when a reply's search gave up for a reorder.
template <class N>
TCandidateOutcome SearchCandidate(TChessboard& node, TMove* list, int i, WORD nMoves, bool bKnightCycle)
{
    TSearchContext* ctx = node.m_pSearchContext;
    const WORD plies = node.m_shPliesLeft;
    TChessboard* after = PrepareChildSlot(node);
    TMove move = list[i];
    if (!MakeWhiteMove(*after, move))
        return TCandidateOutcome::Refuted;
    if constexpr (N::kChecksOnly)
        if (!IsBlackInCheck(*after))
            return TCandidateOutcome::Refuted;
    if constexpr (N::kPublishes)
        RecordCurrentMove(ctx, plies, i);
    if (IsFFMLineRepetition(*after))
        return TCandidateOutcome::Refuted;
    const WORD budgetPlies = static_cast<WORD>(2 * nMoves - 1);
    const bool bCheck = IsBlackInCheck(*after);
    if (bCheck && !after->CanBlackEscapeCheck()) {
        StoreFFMMate(node, budgetPlies);
        return TCandidateOutcome::Mates;
    }
    TMove replies[ffm::kListCapacity];
    const std::optional<BYTE> count = PrepareReplies<N>(node, *after, replies);
    if (!count)
        return TCandidateOutcome::Refuted;
    int legal = 0;
    const TCandidateOutcome verdict = AreAllRepliesMated<N>(node, *after, move, replies, *count, nMoves, bKnightCycle, legal);
    if (verdict != TCandidateOutcome::Mates)
        return verdict;
    if (!bCheck && legal == 0)
        return TCandidateOutcome::Refuted;
    StoreFFMMate(node, budgetPlies);
    return TCandidateOutcome::Mates;
}

// White's candidates ordered by the white-move ordering; a tablebase mate
// within the budget settles the node. The count of the moves to try.
inline std::optional<BYTE> OrderWhiteCandidates(TChessboard& node, TMove* list, BYTE count, WORD budgetPlies)
{
    const TWhiteMoveOrder order = SortWhiteMoves(node, count, list, false);
    // A win the ordering finds within the plies left is a mate of the node's
    // only when those plies fit in its budget: a longer one would be answered
    // (and recorded by the evaluators) as a mate within the budget.
    if (order.nTablebaseWins > 0 && node.m_shPliesLeft <= budgetPlies)
        return std::nullopt;
    return static_cast<BYTE>(std::clamp(order.nToTry, 0, static_cast<int>(count)));
}

// The candidates: the handed-over list, or the node's own.
template <class N>
BYTE TakeCandidates(TChessboard& node, bool bHandedOver, const TEscalation& escalation, BYTE knightCycle, TMove* list)
{
    const TSearchContext* ctx = node.m_pSearchContext;
    if (!bHandedOver)
        return N::Generate(node, escalation, knightCycle, list);
    const BYTE count = ctx->m_handOver.HandedMoves() != nullptr ? std::min<BYTE>(ctx->m_handOver.HandedMoveCount(), ffm::kListCapacity) : 0;
    std::copy(ctx->m_handOver.HandedMoves(), ctx->m_handOver.HandedMoves() + count, list);
    return count;
}

// The node: 1 when White mates within min(2 * nMoves - 1, plies left) plies
// with the node's candidates, SEARCH_INTERRUPTED when a reorder request made
// it give up without a verdict, else 0.
template <class N>
TSearchResult SearchNode(TChessboard& node, WORD nMoves)
{
    TSearchContext* ctx = node.m_pSearchContext;
    if (ctx == nullptr || nMoves == 0)
        return TSearchResult::SEARCH_NO_MATE;
    const bool bHandedOver = ctx->m_handOver.ConsumeHandOver() != 0;
    const WORD plies = node.m_shPliesLeft;
    const WORD budgetPlies = static_cast<WORD>(2 * nMoves - 1);
    if (plies <= 3 || budgetPlies <= 3)
        return AnswerShortBudget(node, budgetPlies);
    if (!HasChildSlot(node))
        return TSearchResult::SEARCH_NO_MATE;
    const WORD bound = std::min(budgetPlies, plies);
    if constexpr (N::kProbesRegister)
        if (const std::optional<TSearchResult> known = ProbeRegister(node, bound))
            return *known;
    const TEscalation escalation = ReadEscalation(node);
    if constexpr (N::kReportsProgress)
        ReportProgress(node);
    if constexpr (N::kQuickMask != TQuickMask::None) {
        const WORD depth = std::min<WORD>({static_cast<WORD>(budgetPlies - 2), plies, kQuickerMateCap});
        // Stored with the additional moves the test took up (its end has
        // put the allowance itself back). A mate that needed more plies than
        // the budget is no answer of this node: its candidates are searched.
        if (FindsQuickerMate<N::kQuickMask>(node, depth)) {
            const std::int16_t credit = QuickerMateCredit(node);
            StoreFFMMate(node, depth, static_cast<WORD>(2 * credit));
            if (IsQuickerMateWithinBudget(depth, credit, budgetPlies))
                return TSearchResult::SEARCH_MATE;
        }
    }
    const BYTE knightCycle = N::kKnightCycle ? IsKnightCheckCycle(node, 8) : 0;

    TMove list[ffm::kListCapacity];
    BYTE count = TakeCandidates<N>(node, bHandedOver, escalation, knightCycle, list);
    // An empty list is ordered too: a tablebase win the ordering finds
    // within the budget is the node's mate all the same.
    if constexpr (N::kOrdersWhite)
        if (bound >= 13) {
            const std::optional<BYTE> kept = OrderWhiteCandidates(node, list, count, budgetPlies);
            if (!kept)
                return TSearchResult::SEARCH_MATE;
            count = *kept;
        }
    if constexpr (N::kPublishes)
        PublishList(ctx, plies, list, count);
    if (count == 0)
        return TSearchResult::SEARCH_NO_MATE;
    if constexpr (N::kFansOut)
        if (nMoves > kHandOffMark) {
            const TFFMHandOff handedOff = N::HandOff(node, count, list, nMoves);
            if (handedOff.IsAnswered())
                return FoldDriverAnswer(handedOff.result);
        }
    for (int i = 0; i < count; ++i) {
        const TFFMPoll poll = PollBeforeFFMCandidate(node, list, count, i, TFFMRepublish::OnEveryReorder);
        if (poll != TFFMPoll::Go)
            return poll == TFFMPoll::EndInterrupted ? TSearchResult::SEARCH_INTERRUPTED : TSearchResult::SEARCH_NO_MATE;
        const TCandidateOutcome verdict = SearchCandidate<N>(node, list, i, nMoves, knightCycle != 0);
        if (verdict == TCandidateOutcome::Mates)
            return TSearchResult::SEARCH_MATE;
        // Cut short: the candidate counts as failed and is not searched again
        // (the node's 0 is a heuristic's "not found", as for a stop, and
        // nothing is stored for it; a request below the node never cuts it
        // short: each reply given up for one is set aside); a request above
        // the node leaves the node without a verdict, and a stop ends it with 0.
        if (verdict == TCandidateOutcome::Interrupted) {
            const TFFMPoll again = ResumeAfterInterruptedFFMCandidate(node, count, i);
            if (again != TFFMPoll::Go)
                return again == TFFMPoll::EndInterrupted ? TSearchResult::SEARCH_INTERRUPTED : TSearchResult::SEARCH_NO_MATE;
        }
    }
    return TSearchResult::SEARCH_NO_MATE;
}

// The node, its answer reported to the observer when one is installed.
template <class N>
TSearchResult RunNode(TChessboard& node, WORD nMoves)
{
    const TSearchResult answer = SearchNode<N>(node, nMoves);
    if (const TFFMNodeObserver observer = g_pfnFFMNodeObserver.load(std::memory_order_relaxed))
        observer(N::kKind, node, nMoves, answer);
    return answer;
}

// Runs a search with the context's FindForcedMate level set for its length;
// the reply's heuristic parameters are recomputed first.
template <class Search>
TSearchResult SearchAtLevel(TChessboard& reply, BYTE level, Search&& search)
{
    const BYTE saved = reply.m_pSearchContext->m_forcedMateState.ForcedMateLevel();
    reply.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(level);
    reply.m_dwHeurParams = ComputeHeurParams(reply);
    const TSearchResult answer = search(reply);
    reply.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(saved);
    return answer;
}

} // namespace ffm::skeleton
