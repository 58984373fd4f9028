#include "registers/temporary/register_environment.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::mutex g_settingsMutex;
TRegisterSettings g_settings;

std::mutex g_callbackMutex;
TRegisterEventCallback g_callback;
std::atomic<bool> g_hasCallback{false};
std::array<std::atomic<std::uint64_t>, 3> g_eventCounts{};

thread_local std::vector<TRegisterEvent> t_pendingEvents;
// Plain copies of what the hot paths test, free of the vector's lazy set-up.
thread_local bool t_hasPending = false;
thread_local int t_heldLockDepth = 0;

} // namespace

TRegisterSettings GetRegisterSettings()
{
    std::lock_guard lock(g_settingsMutex);
    return g_settings;
}

void SetRegisterSettings(const TRegisterSettings& settings)
{
    std::lock_guard lock(g_settingsMutex);
    g_settings = settings;
}

void SetRegisterEventCallback(TRegisterEventCallback callback)
{
    std::lock_guard lock(g_callbackMutex);
    g_hasCallback = static_cast<bool>(callback);
    g_callback = std::move(callback);
}

bool HasRegisterEventCallback() { return g_hasCallback.load(std::memory_order_relaxed); }

std::uint64_t GetRegisterEventCount(TRegisterEventKind kind)
{
    return g_eventCounts[static_cast<std::size_t>(kind)].load();
}

void QueueRegisterEvent(TRegisterEvent event)
{
    g_eventCounts[static_cast<std::size_t>(event.kind)].fetch_add(1);
    // Repaints only matter to a window; the falling counts are visible anyway.
    if (event.kind == TRegisterEventKind::Repaint) {
        if (!HasRegisterEventCallback())
            return;
        for (const auto& pending : t_pendingEvents)
            if (pending.kind == TRegisterEventKind::Repaint)
                return;
    }
    try {
        t_pendingEvents.push_back(std::move(event));
        t_hasPending = true;
    } catch (...) {
        // Losing a notice is better than failing the register operation.
    }
}

void DeliverPendingRegisterEvents()
{
    if (!t_hasPending || t_heldLockDepth > 0)
        return;
    std::vector<TRegisterEvent> events;
    events.swap(t_pendingEvents);
    t_hasPending = false;
    TRegisterEventCallback callback;
    {
        std::lock_guard lock(g_callbackMutex);
        callback = g_callback;
    }
    if (!callback)
        return;
    for (const auto& event : events) {
        try {
            callback(event);
        } catch (...) {
            // Delivery runs from lock guards' destructors: nothing may escape.
        }
    }
}

int& HeldRegisterLockDepth() { return t_heldLockDepth; }
