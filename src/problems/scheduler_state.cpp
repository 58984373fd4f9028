#include "problems/scheduler_state.h"

void TSchedulerState::Lock()
{
    // Holds are a few stores long: spinning beats any sleep or yield here.
    while (m_ucSpinLock.exchange(1, std::memory_order_acquire) != 0) {
    }
}

bool TSchedulerState::TrySet(std::uint8_t state, std::int16_t owner)
{
    Lock();
    const std::uint8_t current = m_ucState.load();
    const std::int16_t currentOwner = m_shOwnerBranchId.load();
    const bool bRefused = current > state || (current == state && owner != kAllBranches && currentOwner != owner);
    if (!bRefused) {
        m_shOwnerBranchId.store(owner);
        m_ucState.store(state);
    }
    Unlock();
    return !bRefused;
}

bool TSchedulerState::Restore(std::uint8_t state, std::int16_t owner)
{
    Lock();
    const bool bRefused = m_ucState.load() >= SCHEDULER_STOP;
    if (!bRefused) {
        m_shOwnerBranchId.store(owner);
        m_ucState.store(state);
    }
    Unlock();
    return !bRefused;
}

void TSchedulerState::Set(std::uint8_t state, std::int16_t owner)
{
    Lock();
    m_shOwnerBranchId.store(owner);
    m_ucState.store(state);
    Unlock();
}

void TSchedulerState::SetNormal()
{
    Lock();
    m_ucState.store(SCHEDULER_NORMAL);
    Unlock();
}

void TSchedulerState::EndReorderAtRoot()
{
    Lock();
    if (m_ucState.load() == SCHEDULER_REORDER)
        m_ucState.store(SCHEDULER_NORMAL);
    Unlock();
}

void TSchedulerState::RequestReorder(std::int16_t owner, std::uint16_t level, std::uint8_t action)
{
    Lock();
    m_usSavedState.store(m_ucState.load());
    m_shSavedOwnerBranchId.store(m_shOwnerBranchId.load());
    m_shOwnerBranchId.store(owner);
    m_usReorderLevel.store(level);
    m_ucReorderAction.store(action);
    m_ucState.store(SCHEDULER_REORDER);
    Unlock();
}

void TSchedulerState::ReleaseBranchStop()
{
    Lock();
    if (!(m_ucState.load() == SCHEDULER_STOP && m_shOwnerBranchId.load() == kAllBranches))
        m_ucState.store(SCHEDULER_NORMAL);
    Unlock();
}

bool TSchedulerState::TrySetBranchStopUnlessStopForAll(std::int16_t owner)
{
    Lock();
    const bool bRefused = m_ucState.load() >= SCHEDULER_STOP && m_shOwnerBranchId.load() == kAllBranches;
    if (!bRefused) {
        m_shOwnerBranchId.store(owner);
        m_ucState.store(SCHEDULER_STOP);
    }
    Unlock();
    return !bRefused;
}

void TSchedulerState::ReturnBranchStopTo(std::int16_t owner)
{
    Lock();
    if (m_shOwnerBranchId.load() != kAllBranches)
        m_shOwnerBranchId.store(owner);
    Unlock();
}

std::uint16_t ResolveReorderLevel(std::uint16_t level, std::uint16_t problemPlies)
{
    return level == kReorderAtProblemMoves ? static_cast<std::uint16_t>((problemPlies + 1) / 2) : level;
}
