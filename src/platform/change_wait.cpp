#include "platform/change_wait.h"

#include <array>
#include <cstddef>
#include <functional>

namespace platform {

namespace change_wait_detail {

namespace {
// Enough lists that the parked threads of a deep solve rarely share one.
constexpr std::size_t kLists = 64;

// Lives until the process is gone: a detached thread may still be notifying while it exits.
std::array<WakeList, kLists>& Lists()
{
    static auto* lists = new std::array<WakeList, kLists>;
    return *lists;
}
} // namespace

WakeList& ListFor(const void* address)
{
    // The low bits of an address say little: values lie on even, often cache-line, boundaries.
    const std::size_t hash = std::hash<const void*>{}(address);
    return Lists()[(hash ^ (hash >> 6) ^ (hash >> 12)) % kLists];
}

} // namespace change_wait_detail

void NotifyChange(const void* address)
{
    change_wait_detail::WakeList& list = change_wait_detail::ListFor(address);
    if (list.nWaiters.load() == 0)
        return;
    // Taken and left before the wake: a waiter between its test and its
    // sleep holds the lock, so it is asleep (and woken) or tests afterwards.
    { const std::lock_guard<std::mutex> lock(list.mutex); }
    list.signal.notify_all();
}

void WaitForNotify(const void* address, std::uint32_t timeoutMs)
{
    change_wait_detail::WakeList& list = change_wait_detail::ListFor(address);
    list.nWaiters.fetch_add(1);
    {
        std::unique_lock<std::mutex> lock(list.mutex);
        list.signal.wait_for(lock, std::chrono::milliseconds(timeoutMs));
    }
    list.nWaiters.fetch_sub(1);
}

} // namespace platform
