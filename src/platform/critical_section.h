// Recursive critical section and its scoped lock.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// A recursive lock that may spin a little before it blocks, as the search's
// short critical paths expect. The spin count is the number of looks at the
// lock before the thread sleeps; a look only reads the lock word (a try that
// writes it would pull its cache line away from the holder at every round),
// each round pauses the core, and every few rounds the thread lets another
// runnable thread have its core, so that a holder the system took off its
// core is not kept from finishing by the threads that wait for it. A thread
// that has spun its count sleeps until a leave wakes it.
class CriticalSection {
public:
    explicit CriticalSection(unsigned spinCount = 0) : m_spinCount(spinCount) {}
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    bool TryEnter();
    void Leave();

private:
    // The lock word: free, held, or held with a thread asleep on it.
    enum : int { kFree = 0, kHeld = 1, kHeldWithSleepers = 2 };

    bool TryTakeFree();
    void TakeAsOwner();

    std::atomic<int> m_word{kFree};
    // The holder (a number of the calling thread; 0 none) and its depth of
    // entries; the depth is written by the holder only.
    std::atomic<std::uintptr_t> m_owner{0};
    unsigned m_depth = 0;
    unsigned m_spinCount;
};

} // namespace platform

// Scoped lock of a critical section; it may be created unlocked and may be
// released early with Unlock().
class TCriticalSectionLock {
public:
    explicit TCriticalSectionLock(platform::CriticalSection& cs, bool bLockNow = true) : m_pCs(&cs)
    {
        if (bLockNow) {
            m_pCs->Enter();
            nLocked = 1;
        }
    }
    TCriticalSectionLock(const TCriticalSectionLock&) = delete;
    TCriticalSectionLock& operator=(const TCriticalSectionLock&) = delete;
    ~TCriticalSectionLock()
    {
        if (nLocked > 0) {
            --nLocked;
            m_pCs->Leave();
        }
    }

    void Lock()
    {
        m_pCs->Enter();
        ++nLocked;
    }
    void Unlock()
    {
        --nLocked;
        m_pCs->Leave();
    }
    int Locked() const { return nLocked; }

private:
    int nLocked = 0;
    platform::CriticalSection* m_pCs;
};
