// Recursive critical section and its scoped lock.
#pragma once

#include <mutex>

namespace platform {

// A recursive mutex that may spin a little before it blocks, as the search's
// short critical paths expect.
class CriticalSection {
public:
    explicit CriticalSection(unsigned spinCount = 0) : m_spinCount(spinCount) {}
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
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
