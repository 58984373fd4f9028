/*
 * Passes requests on to the problem's current run: reading its found key move block, and setting
 * or restoring its scheduler state with a success flag. The shared progress callback starts as
 * null.
 */
#include "engine/runner/multithreading_levels.h"

#include "engine/runner/scheduler_level.h"

#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

std::atomic<TProgressCallback> g_pfnProgressCallback{nullptr};

const BYTE* GetStopMoveList(const TChessProblem* problem) { return problem->Run().m_pFoundKeyMoveBlock; }

bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner)
{
    return problem->Run().m_schedulerState.TrySet(state, owner);
}

bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner)
{
    return problem->Run().m_schedulerState.Restore(savedState, savedOwner);
}

