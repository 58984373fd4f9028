#include "platform/change_wait.h"

#include <array>
#include <atomic>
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

void Wake(WakeList& list)
{
    if (list.nWaiters.load() == 0)
        return;
    // Taken and left before the wake: a waiter between its test and its
    // sleep holds the lock, so it is asleep (and woken) or tests afterwards.
    { const std::lock_guard<std::mutex> lock(list.mutex); }
    list.signal.notify_all();
}
} // namespace

WakeList& ListFor(const void* address)
{
    // The low bits of an address say little: values lie on even, often cache-line, boundaries.
    const std::size_t hash = std::hash<const void*>{}(address);
    return Lists()[(hash ^ (hash >> 6) ^ (hash >> 12)) % kLists];
}

} // namespace change_wait_detail

void NotifyEveryChange()
{
    // As in NotifyChange: the writer's store comes before every count read.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (change_wait_detail::WakeList& list : change_wait_detail::Lists())
        change_wait_detail::Wake(list);
}

void NotifyChange(const void* address)
{
    change_wait_detail::WakeList& list = change_wait_detail::ListFor(address);
    // The writer's store (often a release store, as the scheduler block's
    // unlock) may otherwise be passed by the load of the count: a waiter
    // counted meanwhile would then read the old value and sleep its bound.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    change_wait_detail::Wake(list);
}

} // namespace platform
