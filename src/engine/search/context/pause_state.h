// A thread's pause byte: written by the scheduler on another thread and
// polled by the nodes without a lock. 0 run, 1 pause (the nodes sleep),
// 2 or more abort (the nodes give up with no answer). Its byte is private:
// it is read through the const members and written only through the named
// operations below.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/change_wait.h"

class TPauseState {
public:
    static constexpr std::uint8_t kRun = 0;
    static constexpr std::uint8_t kPause = 1;
    static constexpr std::uint8_t kAbort = 2;

    std::uint8_t Value() const { return m_nPause.load(); }
    bool IsRunning() const { return m_nPause.load() == kRun; }
    // Paused by the scheduler, not aborted.
    bool IsPaused() const { return m_nPause.load() == kPause; }
    bool IsAborted() const { return m_nPause.load() >= kAbort; }
    // The byte itself, for the scheduler's poll that reads it.
    const std::atomic<std::uint8_t>* PollByte() const { return &m_nPause; }

    // Every change wakes the thread's nodes that wait on the byte (WaitWhilePaused).
    void Resume() { Store(kRun); }
    void Pause() { Store(kPause); }
    void Abort() { Store(kAbort); }
    // Aborts the thread unless it is paused or aborted already; true when it did.
    bool AbortIfRunning()
    {
        std::uint8_t running = kRun;
        const bool bAborted = m_nPause.compare_exchange_strong(running, kAbort);
        if (bAborted)
            platform::NotifyChange(&m_nPause);
        return bAborted;
    }
    // The scheduler pauses or resumes the thread; an abort stands.
    void PauseUnlessAborted(bool bPaused)
    {
        std::uint8_t now = m_nPause.load();
        while (now < kAbort && !m_nPause.compare_exchange_weak(now, bPaused ? kPause : kRun)) {
        }
        platform::NotifyChange(&m_nPause);
    }
    // Waits at most ms while bStillWaiting() holds, woken by a change of the byte.
    template <class StillWaiting>
    void WaitForChange(std::uint32_t ms, StillWaiting&& bStillWaiting) const
    {
        platform::WaitForChange(&m_nPause, ms, bStillWaiting);
    }
    // A context built or reset for a search runs; a clone starts as its parent stands.
    void Reset() { m_nPause.store(kRun, std::memory_order_relaxed); }
    void CopyOf(const TPauseState& other) { m_nPause.store(other.m_nPause.load(std::memory_order_relaxed), std::memory_order_relaxed); }

private:
    void Store(std::uint8_t value)
    {
        m_nPause.store(value);
        platform::NotifyChange(&m_nPause);
    }

    std::atomic<std::uint8_t> m_nPause{kRun};
};
