#include "engine/runner/multithreading_levels.h"

#include "engine/runner/scheduler_level.h"

#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

std::atomic<TProgressCallback> g_pfnProgressCallback{nullptr};

// STAND-IN: multithreading levels start no thread yet; SEARCH_NO_THREAD_STARTED tells the node to
// search its moves itself.
BYTE TChessboard::StartMultithreadingLevel(BYTE, TMove*, bool) { return SEARCH_NO_THREAD_STARTED; }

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

// STAND-IN: as StartMultithreadingLevel, for the searches that write the analysis log.
BYTE TChessboard::StartMultithreadingLevelWithLog(BYTE, TMove*, bool) { return SEARCH_NO_THREAD_STARTED; }

std::int16_t TSchedulerLevel::FindFreeSlot() { return -1; }
bool TSchedulerLevel::StartThread(const TChessboard&, int, int) { return false; }
bool TSchedulerLevel::CheckStopRequest() { return false; }
BYTE TSchedulerLevel::WaitForWorkerResult(int) { return SEARCH_UNDECIDED; }
WORD TSchedulerLevel::PopFinishedWorker(bool) { return kNoFinishedWorker; }
WORD TSchedulerLevel::WaitForWorkerWord(int) { return 0; }

bool IsSchedulerSwitchedOff(const TChessProblem*, const TSearchContext*) { return false; }
