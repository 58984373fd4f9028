#include "engine/runner/multithreading_levels.h"

#include "engine/runner/scheduler_level.h"

#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

TProgressCallback g_pfnProgressCallback = nullptr;

const BYTE* GetStopMoveList(const TChessProblem* problem) { return problem->m_pFoundKeyMoveBlock; }

bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner)
{
    return problem->m_schedulerState.TrySet(state, owner);
}

bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner)
{
    return problem->m_schedulerState.Restore(savedState, savedOwner);
}

