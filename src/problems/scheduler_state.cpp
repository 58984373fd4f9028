#include "problems/scheduler_state.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "registers/long_wait_look.h"

void TSchedulerState::Lock()
{
    // Holds are a few stores long: spinning beats any sleep or yield here.
    while (m_ucSpinLock.exchange(1, std::memory_order_acquire) != 0) {
    }
}

TSchedulerRequest TSchedulerState::Read() const
{
    // The serial is stored last by a write: read first, a request that
    // changes after it cannot be ended under it.
    TSchedulerRequest request;
    request.serial = m_uSerial.load();
    request.state = m_ucState.load();
    request.owner = m_shOwnerBranchId.load();
    request.level = m_usReorderLevel.load();
    request.action = m_ucReorderAction.load();
    return request;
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
        Published();
    }
    Unlock();
    return !bRefused;
}

TReorderEnd TSchedulerState::EndReorder(const TSchedulerRequest& served, bool bRestoreSaved)
{
    Lock();
    TReorderEnd end = TReorderEnd::Done;
    if (m_uSerial.load() != served.serial) {
        end = TReorderEnd::Superseded;
    } else if (m_ucState.load() >= SCHEDULER_STOP) {
        end = TReorderEnd::Refused;
    } else if (bRestoreSaved) {
        m_shOwnerBranchId.store(m_shSavedOwnerBranchId.load());
        m_ucState.store(static_cast<std::uint8_t>(m_usSavedState.load()));
        Published();
    } else {
        m_ucState.store(SCHEDULER_NORMAL);
        Published();
    }
    Unlock();
    return end;
}

void TSchedulerState::Set(std::uint8_t state, std::int16_t owner)
{
    Lock();
    m_shOwnerBranchId.store(owner);
    m_ucState.store(state);
    Published();
    Unlock();
}

void TSchedulerState::SetNormal()
{
    Lock();
    m_ucState.store(SCHEDULER_NORMAL);
    Published();
    Unlock();
}

void TSchedulerState::EndReorderAtRoot()
{
    Lock();
    if (m_ucState.load() == SCHEDULER_REORDER) {
        m_ucState.store(SCHEDULER_NORMAL);
        Published();
    }
    Unlock();
}

void TSchedulerState::RequestReorder(std::int16_t owner, std::uint16_t level, std::uint8_t action)
{
    Lock();
    // A request that replaces a pending reorder keeps what that one saved:
    // saving the pending reorder would make its server put a reorder back,
    // and every later server the same again, without end.
    if (m_ucState.load() != SCHEDULER_REORDER) {
        m_usSavedState.store(m_ucState.load());
        m_shSavedOwnerBranchId.store(m_shOwnerBranchId.load());
    }
    m_shOwnerBranchId.store(owner);
    m_usReorderLevel.store(level);
    m_ucReorderAction.store(action);
    m_ucState.store(SCHEDULER_REORDER);
    Published();
    Unlock();
}

void TSchedulerState::ReleaseBranchStop()
{
    Lock();
    const std::uint8_t state = m_ucState.load();
    // Only a stop is lowered, where a plain "state := 0" would also clear a
    // pause or a reorder the user gave after the branch stop: the solve would
    // run on while the window shows it paused, or the skip would be lost.
    if (state == SCHEDULER_STOP && m_shOwnerBranchId.load() != kAllBranches) {
        m_ucState.store(SCHEDULER_NORMAL);
    } else if (state == SCHEDULER_REORDER && m_usSavedState.load() == SCHEDULER_STOP &&
               m_shSavedOwnerBranchId.load() != kAllBranches) {
        // The branch stop that a pending reorder saved has ended: serving the
        // reorder must not bring it back.
        m_usSavedState.store(SCHEDULER_NORMAL);
    }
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
    // Only a stop that names a branch is handed back (a stop for all stays): another party's pause or reorder keeps its owner.
    Lock();
    if (m_ucState.load() == SCHEDULER_STOP && m_shOwnerBranchId.load() != kAllBranches)
        m_shOwnerBranchId.store(owner);
    Unlock();
}

bool TSchedulerState::TrySetBranchStopKeeping(std::int16_t owner, TSchedulerRequest& previous)
{
    Lock();
    const std::uint8_t current = m_ucState.load();
    const std::int16_t currentOwner = m_shOwnerBranchId.load();
    const bool bRefused = current > SCHEDULER_STOP || (current == SCHEDULER_STOP && currentOwner != owner);
    if (!bRefused) {
        previous.state = current == SCHEDULER_STOP ? std::uint8_t{SCHEDULER_NORMAL} : current;
        previous.owner = currentOwner;
        m_shOwnerBranchId.store(owner);
        m_ucState.store(SCHEDULER_STOP);
    }
    Unlock();
    return !bRefused;
}

// What stood before the worker's stop comes back rather than a plain normal
// state: a pause the user asked for, or a reorder a scheduler level is
// waiting to have served, was only overridden so that the worker would end;
// clearing it would resume a paused solve behind the user's back or lose the
// reorder for good. A stop written since by another party (for all, or for
// another branch whose driver waits for its worker) is left in force.
void TSchedulerState::PutBackAfterBranchStop(std::int16_t owner, const TSchedulerRequest& previous)
{
    Lock();
    const std::uint8_t state = m_ucState.load();
    if (state == SCHEDULER_STOP && m_shOwnerBranchId.load() == owner) {
        m_shOwnerBranchId.store(previous.owner);
        m_ucState.store(previous.state);
    } else if (state == SCHEDULER_REORDER && m_usSavedState.load() == SCHEDULER_STOP && m_shSavedOwnerBranchId.load() == owner) {
        m_usSavedState.store(previous.state);
        m_shSavedOwnerBranchId.store(previous.owner);
    }
    Unlock();
}

void TSchedulerState::ReleaseStopOfBranch(std::int16_t owner)
{
    Lock();
    const std::uint8_t state = m_ucState.load();
    if (state == SCHEDULER_STOP && m_shOwnerBranchId.load() == owner && owner != kAllBranches)
        m_ucState.store(SCHEDULER_NORMAL);
    else if (state == SCHEDULER_REORDER && m_usSavedState.load() == SCHEDULER_STOP && m_shSavedOwnerBranchId.load() == owner &&
             owner != kAllBranches)
        m_usSavedState.store(SCHEDULER_NORMAL);
    Unlock();
}

void TSchedulerState::CopyStateFrom(const TSchedulerState& source)
{
    const std::uint8_t state = source.m_ucState.load();
    const std::int16_t owner = source.m_shOwnerBranchId.load();
    Set(state, owner);
}

std::uint16_t ResolveReorderLevel(std::uint16_t level, std::uint16_t rootPlies)
{
    return level == kReorderAtFirstMoves ? rootPlies : level;
}

bool TakeAbandonedReorder(TSchedulerState& S, TAbandonedReorder& abandoned, std::int16_t branch)
{
    if (!abandoned.IsSet())
        return false;
    const TSchedulerRequest served = abandoned.Request();
    abandoned.Forget();
    EndServedReorder(S, served, branch, true, [] { return false; });
    return true;
}

namespace {
std::atomic<TPollSleepObserver> g_pfnPollSleepObserver{nullptr};
} // namespace

void SetPollSleepObserverForTesting(TPollSleepObserver observer) { g_pfnPollSleepObserver.store(observer); }

void NotePollWait(int ms)
{
    // Held by the scheduler (the user's pause, a reorder served elsewhere, a
    // stop of another branch): the thread's look before a long wait.
    NoteLongWaitAhead();
    if (const TPollSleepObserver observer = g_pfnPollSleepObserver.load(std::memory_order_relaxed))
        observer(ms);
}

void SleepForPoll(int ms)
{
    NotePollWait(ms);
    // A fixed pause, not a wait for a change: nothing ends it early.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
