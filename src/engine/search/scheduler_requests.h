// Whom a request in the problem's scheduler state concerns, and the poll of
// the state before a move as the search nodes run it. A request (1 pause, 2
// reorder, 3 and up stop) names the branch it is for, or -1 for every branch;
// the search nodes of every kind ask here whether it is theirs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"

// The branch of the context's thread; a search without a context is addressed only by requests for all.
inline std::int16_t BranchOf(const TSearchContext* ctx) { return ctx != nullptr ? ctx->m_placement.BranchId() : kNoBranch; }

// The current request is for every branch, or for the branch of the context's thread.
inline bool IsAddressedToBranch(const TSchedulerState& state, const TSearchContext* ctx)
{
    return state.Addresses(BranchOf(ctx));
}

// A stop for the branch of the context's thread: the node gives up with no mate.
inline bool IsStopForBranch(const TSchedulerState& state, const TSearchContext* ctx)
{
    return state.IsStopFor(BranchOf(ctx));
}

// The thread is to stop: a node of it gave up for a stop or an abort and it
// has not unwound yet, or its context is aborted, or a stop for its branch
// stands. The last two are noted for the thread, so that the searches above
// give up too whatever becomes of the request.
inline bool IsThreadStopped(const TChessboard& position)
{
    TSearchContext* context = position.m_pSearchContext;
    if (context != nullptr && context->m_stopUnwinding.IsSet())
        return true;
    const TSolveRun* run = SearchRunOf(position);
    if ((context == nullptr || !context->m_pause.IsAborted()) &&
        (run == nullptr || !IsStopForBranch(run->m_schedulerState, context)))
        return false;
    if (context != nullptr)
        context->m_stopUnwinding.NoteGaveUp();
    return true;
}

// A node gives up for a stop: the thread keeps it until it has unwound, and
// the node has no verdict.
inline TSearchResult GiveUpForStop(const TChessboard& position)
{
    if (position.m_pSearchContext != nullptr)
        position.m_pSearchContext->m_stopUnwinding.NoteGaveUp();
    return TSearchResult::SEARCH_INTERRUPTED;
}

// For the length of a search node: the node counts in its thread's record of
// a stop given up for; the outermost node's return ends that record. A node
// answer that is no mate while the thread unwinds from a stop is no verdict.
class TNodeStopScope {
public:
    explicit TNodeStopScope(TSearchContext& context) : m_context(context) { m_context.m_stopUnwinding.EnterNode(); }
    ~TNodeStopScope() { m_context.m_stopUnwinding.LeaveNode(); }
    TNodeStopScope(const TNodeStopScope&) = delete;
    TNodeStopScope& operator=(const TNodeStopScope&) = delete;

    TSearchResult Answer(TSearchResult result) const
    {
        return m_context.m_stopUnwinding.IsSet() && !IsMateResult(result) ? TSearchResult::SEARCH_INTERRUPTED : result;
    }

private:
    TSearchContext& m_context;
};

// A short sub-search asked from inside a node (the verdict's, the probes')
// gives up with no mate found when its thread is to stop: an abort of its
// scheduler level or a stop for its branch, now or given up for before. A
// pause is left to the node's own poll, which comes soon after.
inline bool IsSubSearchCalledOff(const TChessboard& position) { return IsThreadStopped(position); }

// The position's thread as the scheduler poll sees it.
inline TPollSubject PollSubjectOf(const TChessboard& position)
{
    TSearchContext* ctx = position.m_pSearchContext;
    return {BranchOf(ctx), position.m_shPliesLeft, ctx != nullptr ? ctx->m_pause.PollByte() : nullptr,
            ctx != nullptr ? &ctx->m_abandonedReorder : nullptr};
}

// The thread gave up the searches below a reorder's level, and this node
// lies below that level: its findings are no verdict.
inline bool IsBelowAbandonedReorder(const TChessboard& position)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    return ctx != nullptr && ctx->m_abandonedReorder.IsSet() && position.m_shPliesLeft < ctx->m_abandonedReorder.Level();
}

// A reorder served in a node's list before entry j: action 1 swaps entries j - 1
// (the entry whose search the request cut short) and j, any other non-zero
// action moves entry j - 1 to the end; j steps back so that the entry now at
// j - 1 comes next. After the last entry (j = count) there is no entry to
// swap with and none to postpone it behind: that entry is searched again
// rather than left with the answer its cut-short search gave, which is no
// verdict (a mate under it would be lost). Nothing moves with action 0 or
// before the first entry. True when j stepped back.
inline bool ReorderBeforeEntry(TMove* list, int count, int& j, std::uint8_t action)
{
    if (action == 0 || j <= 0 || j > count)
        return false;
    if (j == count) {
        --j;
        return true;
    }
    if (action == 1)
        std::swap(list[j - 1], list[j]);
    else
        std::rotate(list + j - 1, list + j, list + count);
    --j;
    return true;
}

// Nearly every poll finds the thread neither paused nor aborted, no
// abandoned reorder and no request: the poll's own first reads, in its order,
// answer Go then under every policy.
inline bool IsSchedulerPollQuiet(const TChessboard& position, const TSolveRun& run)
{
    const TSearchContext* X = position.m_pSearchContext;
    return X != nullptr && X->m_pause.IsRunning() && !X->m_abandonedReorder.IsSet() && !X->m_stopUnwinding.IsSet() &&
           run.m_schedulerState.State() == SCHEDULER_NORMAL;
}
inline bool IsSchedulerPollQuiet(const TChessboard& position)
{
    return IsSchedulerPollQuiet(position, *SearchRunOf(position));
}

// The poll's first part, the observer told and the quiet case answered:
// true when the poll answers Go without serving anything (nearly always).
inline bool IsQuietAfterNotifyingPoll(const TChessboard& position)
{
    TSearchContext* X = position.m_pSearchContext;
    if (X == nullptr) [[unlikely]] {
        // Without a context no poll is quiet: the problem's record is told, the rest is served.
        TSolveRun* run = ProblemRunOf(position);
        if (run != nullptr)
            run->m_schedulerState.NotifyPoll(kNoBranch, position.m_shPliesLeft);
        return run == nullptr;
    }
    // The record the context is bound to, read as it stands.
    CheckRunBinding(position);
    TSolveRun* run = X->m_runBinding.Run();
    if (run == nullptr)
        return true;
    run->m_schedulerState.NotifyPoll(X->m_placement.BranchId(), position.m_shPliesLeft);
    return IsSchedulerPollQuiet(position, *run);
}

// The rest of the poll once IsQuietAfterNotifyingPoll answered false. A
// thread that gave up for a stop goes on giving up until it has unwound; a
// stop or an abort the poll meets is noted for the thread.
inline TPollOutcome PollBeforeEntryNotQuiet(const TChessboard& position, const TSchedulerPollPolicy& policy, TMove* list,
                                            int count, int& j)
{
    TSearchContext* X = position.m_pSearchContext;
    if (X != nullptr && X->m_stopUnwinding.IsSet())
        return {TPollVerdict::Stop};
    const TPollOutcome outcome = PollSchedulerState(SearchRunOf(position)->m_schedulerState, PollSubjectOf(position), policy,
                              [&](const TSchedulerRequest& request) {
                                  const WORD p = position.m_shPliesLeft;
                                  if (list == nullptr)
                                      return;
                                  const bool bMoved = ReorderBeforeEntry(list, count, j, request.action);
                                  if ((!bMoved && !policy.bRepublishOnEveryReorder) || X == nullptr || p >= TSearchContext::kPlyStackSize)
                                      return;
                                  X->m_plyMoves.ListMoves(p, list, static_cast<BYTE>(std::min(count, 255)));
                              });
    if (outcome.verdict == TPollVerdict::Stop && X != nullptr)
        X->m_stopUnwinding.NoteGaveUp();
    return outcome;
}

// The poll before entry j of the node's list, with the reorder served in the
// list (republished for the node's ply) when the node serves it.
inline TPollOutcome PollBeforeEntry(const TChessboard& position, const TSchedulerPollPolicy& policy, TMove* list, int count,
                                    int& j)
{
    if (IsQuietAfterNotifyingPoll(position))
        return {};
    return PollBeforeEntryNotQuiet(position, policy, list, count, j);
}

// The poll of a search that has no list to reorder at this point.
inline TPollOutcome PollWithoutList(const TChessboard& position, const TSchedulerPollPolicy& policy)
{
    int none = 0;
    return PollBeforeEntry(position, policy, nullptr, 0, none);
}

// The user has paused the solve for the context's branch (or for all of them).
inline bool IsUserPauseFor(const TChessProblem* problem, const TSearchContext* ctx)
{
    return problem != nullptr && problem->Run().m_schedulerState.State() == SCHEDULER_PAUSE &&
           IsAddressedToBranch(problem->Run().m_schedulerState, ctx);
}

// How long a parked thread sleeps before it looks again. A thread that its
// scheduler level holds back looks often, as the level may let it run any
// moment; while the user has paused the solve nothing moves before the user
// does, and the hundreds of parked threads of a deep solve look ten times less
// often, so that a paused solve costs next to nothing.
inline std::chrono::milliseconds ParkedPollInterval(const TChessProblem* problem, const TSearchContext* ctx)
{
    return std::chrono::milliseconds(IsUserPauseFor(problem, ctx) ? kPollPauseMs : kPollPauseByteMs);
}
