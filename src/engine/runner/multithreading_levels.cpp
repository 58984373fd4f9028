#include "engine/runner/multithreading_levels.h"

#include "engine/runner/scheduler_level.h"

#include "problems/chess_problem.h"

TProgressCallback g_pfnProgressCallback = nullptr;

// STAND-IN: multithreading levels start no thread yet; 128 tells the node to
// search its moves itself.
BYTE TChessboard::StartMultithreadingLevel(BYTE, TMove*, bool) { return 128; }

TSchedulerLevel* CreateSchedulerLevel(TChessboard&, TSchedulerLevel*, BYTE, bool) { return nullptr; }

void DestroySchedulerLevel(TSchedulerLevel*) {}

const BYTE* GetStopMoveList(const TChessProblem*) { return nullptr; }

namespace {

// Takes the problem's spin byte; false when another thread holds it.
bool TryTakeSpinByte(TSchedulerState& state)
{
    std::uint8_t expected = 0;
    return state.m_ucSpinLock.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

} // namespace

bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner)
{
    TSchedulerState& s = problem->m_schedulerState;
    if (!TryTakeSpinByte(s))
        return false;
    const BYTE current = s.m_ucState.load();
    const std::int16_t currentOwner = s.m_shOwnerBranchId.load();
    // A weaker request, or an equal one of another branch, does not replace the current one.
    const bool bRefused = state < current || (state == current && owner != currentOwner && currentOwner != -1);
    if (!bRefused) {
        s.m_usSavedState = current;
        s.m_shSavedOwnerBranchId = currentOwner;
        s.m_ucState.store(state);
        s.m_shOwnerBranchId.store(owner);
    }
    s.m_ucSpinLock.store(0, std::memory_order_release);
    return !bRefused;
}

bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner)
{
    TSchedulerState& s = problem->m_schedulerState;
    if (!TryTakeSpinByte(s))
        return false;
    // A stop that arrived meanwhile is never overwritten; it stands and the
    // callers' next poll acts on it (answering false here would keep a node
    // of another branch retrying for as long as the stop lasts).
    if (s.m_ucState.load() < 3) {
        s.m_ucState.store(savedState);
        s.m_shOwnerBranchId.store(savedOwner);
    }
    s.m_ucSpinLock.store(0, std::memory_order_release);
    return true;
}

void AddMovesTowardStoredPosition(const TChessboard&, const TChessboard&, const TSquareList24&,
                                  std::set<TMove, TMoveIdentityLess>&)
{
}

// STAND-IN: as StartMultithreadingLevel, for the searches that write the analysis log.
BYTE TChessboard::StartMultithreadingLevelWithLog(BYTE, TMove*, bool) { return 128; }

std::int16_t TSchedulerLevel::FindFreeSlot() { return -1; }
bool TSchedulerLevel::StartThread(const TChessboard&, int, int) { return false; }
bool TSchedulerLevel::CheckStopRequest() { return false; }
BYTE TSchedulerLevel::WaitForWorkerResult(int) { return 254; }
WORD TSchedulerLevel::PopFinishedWorker(bool) { return kNoFinishedWorker; }
WORD TSchedulerLevel::WaitForWorkerWord(int) { return 0; }

bool IsSchedulerSwitchedOff(const TChessProblem*, const TSearchContext*) { return false; }
