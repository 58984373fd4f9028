// Whom a request in the problem's scheduler state concerns. A request (1
// pause, 2 reorder, 3 and up stop) names the branch it is for, or -1 for
// every branch; the search nodes of every kind ask here whether it is theirs.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"

// The current request is for every branch, or for the branch of the context's thread.
inline bool IsAddressedToBranch(const TSchedulerState& state, const TSearchContext* ctx)
{
    return ctx != nullptr ? state.Addresses(ctx->m_shBranchId) : state.m_shOwnerBranchId.load() == kAllBranches;
}

// A stop for the branch of the context's thread: the node gives up with no mate.
inline bool IsStopForBranch(const TSchedulerState& state, const TSearchContext* ctx)
{
    return state.m_ucState.load() >= SCHEDULER_STOP && IsAddressedToBranch(state, ctx);
}

// A short sub-search asked from inside a node (the verdict's, the probes')
// gives up with no mate found when its thread is to stop: an abort of its
// scheduler level or a stop for its branch. A pause is left to the node's own
// poll, which comes soon after.
inline bool IsSubSearchCalledOff(const TChessboard& position)
{
    const TSearchContext* context = position.m_pSearchContext;
    if (context != nullptr && context->m_nPause.load() >= 2)
        return true;
    return position.m_pProblem != nullptr && IsStopForBranch(position.m_pProblem->m_schedulerState, context);
}

// The user has paused the solve for the context's branch (or for all of them).
inline bool IsUserPauseFor(const TChessProblem* problem, const TSearchContext* ctx)
{
    return problem != nullptr && problem->m_schedulerState.m_ucState.load() == SCHEDULER_PAUSE &&
           IsAddressedToBranch(problem->m_schedulerState, ctx);
}

// How long a parked thread sleeps before it looks again. A thread that its
// scheduler level holds back looks often, as the level may let it run any
// moment; while the user has paused the solve nothing moves before the user
// does, and the hundreds of parked threads of a deep solve look ten times less
// often, so that a paused solve costs next to nothing.
inline std::chrono::milliseconds ParkedPollInterval(const TChessProblem* problem, const TSearchContext* ctx)
{
    return std::chrono::milliseconds(IsUserPauseFor(problem, ctx) ? 100 : 10);
}
