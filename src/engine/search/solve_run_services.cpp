/*
 * Gives the searches access to the problem's run state and holds the global progress callback,
 * which starts as null. The scheduler setters forward to the problem's scheduler state and need a
 * non-null problem.
 */
#include "engine/search/solve_run_services.h"

#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

std::atomic<TProgressCallback> g_pfnProgressCallback{nullptr};

const TFoundKeyMoveBlock* GetStopMoveList(const TChessProblem* problem) { return problem->Run().m_pFoundKeyMoveBlock; }

bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner)
{
    return problem->Run().m_schedulerState.TrySet(state, owner);
}

bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner)
{
    return problem->Run().m_schedulerState.Restore(savedState, savedOwner);
}

bool IsSchedulerSwitchedOff(const TChessProblem* problem, const TSearchContext* context)
{
    // Either the problem-wide switch or this context's own bar suffices; a null pointer counts as
    // not switched off.
    return (problem != nullptr && problem->Run().m_bSchedulerOff.load(std::memory_order_relaxed) != 0) ||
           (context != nullptr && context->m_solveFlags.SchedulerLevelsBarred());
}
