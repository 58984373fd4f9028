#include "engine/runner/multithreading_levels.h"

#include "engine/runner/scheduler_level.h"

#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

TProgressCallback g_pfnProgressCallback = nullptr;

TSchedulerLevel* CreateSchedulerLevel(TChessboard&, TSchedulerLevel*, BYTE, bool) { return nullptr; }

void DestroySchedulerLevel(TSchedulerLevel*) {}

const BYTE* GetStopMoveList(const TChessProblem* problem) { return problem->m_pFoundKeyMoveBlock; }

bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner)
{
    return problem->m_schedulerState.TrySet(state, owner);
}

bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner)
{
    return problem->m_schedulerState.Restore(savedState, savedOwner);
}

std::int16_t TSchedulerLevel::FindFreeSlot() { return -1; }
bool TSchedulerLevel::StartThread(const TChessboard&, int, int) { return false; }
bool TSchedulerLevel::CheckStopRequest() { return false; }
BYTE TSchedulerLevel::WaitForWorkerResult(int) { return SEARCH_UNDECIDED; }
WORD TSchedulerLevel::PopFinishedWorker(bool) { return kNoFinishedWorker; }
WORD TSchedulerLevel::WaitForWorkerWord(int) { return 0; }

bool IsSchedulerSwitchedOff(const TChessProblem*, const TSearchContext*) { return false; }
