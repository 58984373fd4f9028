// Waits for a change of a value that other threads write, woken by the
// writer instead of looking again after a sleep: a thread parked by the
// scheduler wakes the moment it is resumed, and a pause costs no wake-ups
// besides the bound each wait keeps.
//
// A waiter names the address of the value it waits on and a test that says
// whether it still has to wait (reading the value with a sequentially
// consistent load); a writer that changes the value, with any store, calls
// NotifyChange with the same address.
// The addresses share a few dozen wake lists, so a notify may wake a waiter
// of another address: it looks at its test and waits on. A notify costs an
// atomic load when nobody waits on its list.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

namespace change_wait_detail {
struct WakeList {
    std::mutex mutex;
    std::condition_variable signal;
    std::atomic<int> nWaiters{0};
};
WakeList& ListFor(const void* address);
} // namespace change_wait_detail

// Wakes the threads waiting on address (and maybe some of others).
void NotifyChange(const void* address);
// Wakes every thread waiting on any address: for a value that waits on other
// addresses also read (a thread parked on its pause byte also looks at the
// scheduler's block, which is written seldom).
void NotifyEveryChange();

// Waits at most timeoutMs while bStillWaiting() holds, woken by a notify on
// address; true when the test no longer holds. The test is read first under
// the list's lock after the waiter counts itself, so that a change written
// before a notify that found no waiter is seen.
template <typename StillWaiting>
bool WaitForChange(const void* address, std::uint32_t timeoutMs, StillWaiting&& bStillWaiting)
{
    change_wait_detail::WakeList& list = change_wait_detail::ListFor(address);
    list.nWaiters.fetch_add(1);
    bool bChanged;
    {
        std::unique_lock<std::mutex> lock(list.mutex);
        bChanged = list.signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !bStillWaiting(); });
    }
    list.nWaiters.fetch_sub(1);
    return bChanged;
}

} // namespace platform
