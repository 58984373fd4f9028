// Body of the FindForcedMate node template, included by the sources that
// compile its members (ffm_members_level<k>.cpp) and nowhere else. It keeps
// the recursion, the calls of other members and the steps a member's values
// add or remove; every other step is an ordinary function (ffm_node_steps.h).
#pragma once

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_level_driver.h"
#include "engine/forcedmate/ffm_node.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/search_protocol.h"
#include "engine/search/analysis_log.h"
#include "engine/search/search_results.h"

namespace ffmnode {

// The pre-stage members: no quicker-mate test, replies searched by the
// level-2 member with depth 11.
template <TFFMVariant V>
inline constexpr bool kPreStage = V.quickerMateDepth == -11;

// The member that searches the positions after Black's replies.
template <TFFMVariant V>
constexpr TFFMVariant RecursionVariant()
{
    if constexpr (kPreStage<V>)
        return TFFMVariant{2, V.verify, V.log, V.useTmpReg, V.queenMoveDepthCap, 11};
    else
        return V;
}

// The member that retries an unmated reply at level 3 (levels 0 to 2).
template <TFFMVariant V>
constexpr TFFMVariant LevelThreeVariant()
{
    TFFMVariant v = RecursionVariant<V>();
    v.level = 3;
    return v;
}

// The member the queen-capture check of levels 7 to 9 runs on the node.
template <TFFMVariant V>
constexpr TFFMVariant QueenCaptureVariant()
{
    return TFFMVariant{2, V.verify, false, V.useTmpReg, false, V.quickerMateDepth};
}

// The mate exit of a candidate: the register store first, then (logging
// members) the mate line of the candidate's move.
template <TFFMVariant V>
inline TSearchResult LeaveWithMate(TChessboard& node, TChessboard& child, WORD pliesLimit)
{
    const TSearchResult result = ExitWithFFMMate<V.useTmpReg>(node, pliesLimit);
    if constexpr (V.log)
        LogResultToMovesLogger(child, TSearchResult::SEARCH_MATE);
    return result;
}

// Black's replies to one candidate, each searched one move shallower.
template <TFFMVariant V>
TCandidateOutcome SearchFFMReplies(TChessboard& node, WORD nMoves, const TMove& candidate, TChessboard& child,
                                   TMove* replies, int count, bool bKnightCycle)
{
    int legal = 0;
    // Each reply set aside for a request below the node comes once more after the others: given up, it is no
    // mated reply, and a mate of the candidate is stored and may list a key.
    TReplySearchOrder order(count);
    for (int j = 0; order.Next(j);) {
        BYTE made = 0;
        TChessboard* reply = PlayFFMReply(child, replies[j], made);
        if (reply == nullptr)
            continue;
        ++legal;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return TCandidateOutcome::Refuted;
        RecordFFMMoveIndex(child, static_cast<BYTE>(j));
        // A line for every reply played: one searched again after the others has its line again, ahead of the
        // lines of its new search (the lines under the first one are those of the search given up).
        if constexpr (V.log)
            LogMoveToMovesLogger(*reply, &replies[j], true);
        // Asked anew for each reply, with the blocking list the context holds then.
        WORD replyMoves = static_cast<WORD>(nMoves - 1);
        if constexpr (V.queenMoveDepthCap)
            if (IsQueenMoveCapDue(node, child, nMoves))
                replyMoves = 4;
        if (IsFFMLineRepetition(*reply))
            return TCandidateOutcome::Refuted;
        TSearchResult result = FindMateFFM<RecursionVariant<V>()>(*reply, replyMoves);
        if constexpr (V.level <= 2) {
            // The retry's member is the listed level-3 member, which retries nothing itself.
            static_assert(LevelThreeVariant<V>().level == 3 && IsListedFFMVariant(LevelThreeVariant<V>()));
            if (result == TSearchResult::SEARCH_NO_MATE && bKnightCycle) {
                TLevelThreeRetry retry(*reply);
                result = FindMateFFM<LevelThreeVariant<V>()>(*reply, replyMoves);
            }
        }
        WithdrawReorderBelow(node);
        if (result == TSearchResult::SEARCH_INTERRUPTED) {
            if (order.SetAside(node, j))
                continue;
            return TCandidateOutcome::Interrupted;
        }
        EndRequestBelowOfAnsweredReply(node);
        if (result == TSearchResult::SEARCH_MATE)
            continue;
        // A reply the standard search mates counts as mated; the others
        // must still be searched (a mate concluded at once would be stored
        // for a move whose later replies may escape).
        // Not the cap: the reply's plies left, cut only to the node's own limit, which its store may not pass.
        const TFallbackOutcome fallback =
            TryFFMStandardFallback<V.log>(node, candidate, child, *reply, static_cast<WORD>(nMoves - 1));
        if (fallback == TFallbackOutcome::Interrupted) {
            WithdrawReorderBelow(node);
            if (order.SetAside(node, j))
                continue;
            return TCandidateOutcome::Interrupted;
        }
        EndRequestBelowOfAnsweredReply(node);
        if (fallback == TFallbackOutcome::Fails)
            return TCandidateOutcome::Refuted;
    }
    // A quiet move that leaves Black no legal move stalemates.
    if constexpr (V.level != 0)
        if (!IsBlackInCheck(child) && legal == 0)
            return TCandidateOutcome::Refuted;
    return TCandidateOutcome::Mates;
}

// White's candidate played, tested and, unless it settles at once, answered
// by every black reply.
// child: the position after the candidate (when it was played).
template <TFFMVariant V>
TCandidateOutcome SearchFFMCandidate(TChessboard& node, WORD nMoves, TMove& candidate, BYTE index, bool bKnightCycle,
                                     TMove* replies, TChessboard*& child)
{
    child = PlayFFMCandidate<V.level == 0>(node, candidate);
    if (child == nullptr)
        return TCandidateOutcome::Refuted;
    RecordFFMMoveIndex(node, index);
    if constexpr (V.log)
        LogMoveToMovesLogger(*child, &candidate, true);
    if (IsFFMLineRepetition(*child))
        return TCandidateOutcome::Refuted;
    if (IsCheckmateFFM(*child))
        return TCandidateOutcome::Mates;
    int count = GenerateFFMReplies(*child, replies);
    if (count == kTooManyReplies)
        return TCandidateOutcome::Refuted;
    if (count >= 2 && node.m_shPliesLeft >= 4) {
        count = OrderFFMReplies<V.verify == 1, V.log>(*child, count, replies);
        if (count < 0)
            return TCandidateOutcome::Refuted;
    }
    RecordFFMMoves(*child, count, replies);
    if (count == 0) {
        if constexpr (V.level != 0)
            if (!IsBlackInCheck(*child))
                return TCandidateOutcome::Refuted;
        return TCandidateOutcome::Mates;
    }
    return SearchFFMReplies<V>(node, nMoves, candidate, *child, replies, count, bKnightCycle);
}

} // namespace ffmnode

template <TFFMVariant V>
TSearchResult FindMateFFM(TChessboard& node, WORD nMoves)
{
    TQ_CHECK(node.m_pSearchContext != nullptr && node.m_shPliesLeft < kMaxPlies);
    using namespace ffmnode;
    if constexpr (kPreStage<V>)
        nMoves = 0x7FFF;
    const WORD pliesLimit = PliesLimit(nMoves);
    const THandOver handOver = TakeHandOver(node);
    const bool bFindForcedMate = (node.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0;
    CountFFMNode();

    // Entry, short depths and the register.
    if (IsShortDepth(node, pliesLimit)) {
        const TSearchResult result = AnswerShortDepth(node, pliesLimit);
        if constexpr (V.log)
            LogResultToMovesLogger(node, ShortDepthLogCode(node, pliesLimit, result));
        return result;
    }
    if constexpr (V.useTmpReg) {
        const TRegisterAnswer answer = ProbeFFMRegister(node, pliesLimit, bFindForcedMate);
        if (answer != TRegisterAnswer::Search)
            return answer == TRegisterAnswer::Mate ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
    }

    // Escalation, progress and the quicker mate.
    const TEscalation escalation = ComputeEscalation(node);
    if constexpr (!kPreStage<V>) {
        if constexpr (V.quickerMateDepth == 9)
            ReportFFMProgress(node);
        const TQuickerMate quicker = RunQuickerMateTest<V.verify, V.quickerMateDepth>(node, pliesLimit, escalation);
        // A mate through more additional moves than the limit leaves room
        // for is stored at its length, and the candidates are searched.
        if (quicker.bMate) {
            const TSearchResult stored = ExitWithFFMMate<V.useTmpReg>(node, quicker.depth, quicker.extra);
            if (IsQuickerMateWithinBudget(quicker.depth, quicker.extra, pliesLimit))
                return stored;
        }
    }

    // The candidates.
    if constexpr (V.level >= 7) {
        if (IsQueenCaptureCheckDue(node)) {
            const TSearchResult result = FindMateFFM<QueenCaptureVariant<V>()>(node, nMoves);
            if (result == TSearchResult::SEARCH_MATE || result == TSearchResult::SEARCH_INTERRUPTED)
                return result;
        }
    }
    bool bKnightCycle = false;
    if constexpr (V.level <= 2)
        bKnightCycle = IsKnightCheckCycleNode(node);
    TMove candidates[ffm::kListCapacity];
    BYTE count = BuildFFMCandidates<V.level, V.verify == 1>(node, handOver, escalation, bKnightCycle, candidates);
    if constexpr (V.log)
        if (!handOver.bSet && count == 0)
            NoteEmptyFFMCandidates(node);
    if (OrderFFMCandidates(node, pliesLimit, count, candidates))
        return TSearchResult::SEARCH_MATE;
    if constexpr (IsListedFFMVariant(V)) {
        if (MayHandOffFFM(node, nMoves, handOver.bSet, count)) {
            const TFFMHandOff handOff = StartMultithreadingLevelFFM<V>(node, count, candidates, nMoves);
            if (handOff.IsAnswered())
                return FoldHandOffAnswer(handOff.result);
        }
    }
    RecordFFMMoves(node, count, candidates);

    // The candidate loop.
    TMove replies[kReplyCapacity];
    for (int i = 0; i < count; ++i) {
        const TFFMPoll poll = PollBeforeFFMCandidate(node, candidates, count, i, TFFMRepublish::WhenMoved);
        if (poll == TFFMPoll::EndWithNo)
            return TSearchResult::SEARCH_NO_MATE;
        if (poll == TFFMPoll::EndInterrupted)
            return TSearchResult::SEARCH_INTERRUPTED;
        TChessboard* child = nullptr;
        const TCandidateOutcome outcome =
            SearchFFMCandidate<V>(node, nMoves, candidates[i], static_cast<BYTE>(i), bKnightCycle, replies, child);
        if (outcome == TCandidateOutcome::Mates)
            return LeaveWithMate<V>(node, *child, pliesLimit);
        if (outcome != TCandidateOutcome::Interrupted)
            continue;
        // Cut short: the candidate counts as failed and is not searched again
        // (a request below the node never cuts it short: each reply given up
        // for one is set aside); a request above the node leaves the node
        // without a verdict, and a stop ends it with 0.
        const TFFMPoll again = ResumeAfterInterruptedFFMCandidate(node, count, i);
        if (again == TFFMPoll::EndWithNo)
            return TSearchResult::SEARCH_NO_MATE;
        if (again == TFFMPoll::EndInterrupted)
            return TSearchResult::SEARCH_INTERRUPTED;
    }
    if constexpr (V.log)
        LogResultToMovesLogger(node, TSearchResult::SEARCH_DOUBTFUL);
    return TSearchResult::SEARCH_NO_MATE;
}

// The members of one forcing level, each node member with its driver member,
// from the level's part of the variant list (TQ_FFM_NODE_VARIANTS_L<k>):
// the level's source (ffm_members_level<k>.cpp) expands it once, so a
// combination added to the list gets both members in the same source.
#define TQ_FFM_DEFINE_NODE_AND_DRIVER_MEMBER(L, V, G, T, Q, D)                                             \
    template TSearchResult FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, WORD);              \
    template TFFMHandOff StartMultithreadingLevelFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, BYTE, TMove*, WORD);
#define TQ_FFM_DEFINE_LEVEL_MEMBERS(LEVEL_LIST) LEVEL_LIST(TQ_FFM_DEFINE_NODE_AND_DRIVER_MEMBER)
