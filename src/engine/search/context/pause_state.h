// A thread's pause byte: written by the scheduler on another thread and
// polled by the nodes without a lock. 0 run, 1 pause (the nodes sleep),
// 2 or more abort (the nodes give up with no answer). Its byte is private:
// it is read through the const members and written only through the named
// operations below.
#pragma once

#include <atomic>
#include <cstdint>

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

    void Resume() { m_nPause.store(kRun); }
    void Pause() { m_nPause.store(kPause); }
    void Abort() { m_nPause.store(kAbort); }
    // Aborts the thread unless it is paused or aborted already; true when it did.
    bool AbortIfRunning()
    {
        std::uint8_t running = kRun;
        return m_nPause.compare_exchange_strong(running, kAbort);
    }
    // The scheduler pauses or resumes the thread; an abort stands.
    void PauseUnlessAborted(bool bPaused)
    {
        std::uint8_t now = m_nPause.load();
        while (now < kAbort && !m_nPause.compare_exchange_weak(now, bPaused ? kPause : kRun)) {
        }
    }
    // A context built or reset for a search runs; a clone starts as its parent stands.
    void Reset() { m_nPause.store(kRun, std::memory_order_relaxed); }
    void CopyOf(const TPauseState& other) { m_nPause.store(other.m_nPause.load(std::memory_order_relaxed), std::memory_order_relaxed); }

private:
    std::atomic<std::uint8_t> m_nPause{kRun};
};
