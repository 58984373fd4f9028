// Recursive reader/writer spin lock of the registers and its scoped guards.
#pragma once

#include <atomic>
#include <cstdint>

// Five 32-bit words; all zero is a free lock, so zero-filling constructs it.
// Writers exclude everybody and may nest; the owning writer may also take
// read levels. Writers have priority: once one has claimed the flag, new
// readers wait for it to finish. A thread must not ask for the write lock
// while it holds a read lock on the same lock. A waiter spins first (the
// guarded sections are short); one that still has to wait then sleeps until
// the word it waits on changes, instead of yielding in a loop.
class TRegisterSpinLock {
public:
    static constexpr int kSpins = 64000;

    TRegisterSpinLock() = default;
    TRegisterSpinLock(const TRegisterSpinLock&) = delete;
    TRegisterSpinLock& operator=(const TRegisterSpinLock&) = delete;

    void LockWrite();
    void UnlockWrite();
    void LockRead();
    void UnlockRead();

    // For tests and diagnostics.
    std::int32_t GetOwnerThreadId() const { return m_nOwnerThreadId.load(std::memory_order_relaxed); }
    std::int32_t GetReaderCount() const { return m_nReaders.load(); }
    bool IsWriteLocked() const { return m_nWriter.load() != 0; }

    // The id the lock records for the calling thread (never 0).
    static std::int32_t CurrentThreadId();

private:
    bool TryTakeWriter(std::int32_t threadId);
    void DrainReaders();
    // Counts the caller in once no other writer holds the flag.
    void AdmitReader(std::int32_t threadId);
    // Counts the caller out, waking a writer that waits for the last reader.
    void LeaveReaders();

    std::atomic<std::int32_t> m_nWriter{0};
    std::int32_t m_nRecursion = 0; // touched by the owner only
    std::atomic<std::int32_t> m_nDrainingWriters{0};
    std::atomic<std::int32_t> m_nReaders{0};
    std::atomic<std::int32_t> m_nOwnerThreadId{0};
};
static_assert(sizeof(TRegisterSpinLock) == 20, "the lock is five 32-bit words");

// Holds the lock exclusively for its scope. Clearing m_pLock (or calling
// Release) makes the destructor release nothing.
class TWriteSpinLockGuard {
public:
    explicit TWriteSpinLockGuard(TRegisterSpinLock& lock);
    ~TWriteSpinLockGuard();
    TWriteSpinLockGuard(const TWriteSpinLockGuard&) = delete;
    TWriteSpinLockGuard& operator=(const TWriteSpinLockGuard&) = delete;
    void Release();

    TRegisterSpinLock* m_pLock;
};

// Holds the lock shared for its scope; same early-release rules.
class TReadSpinLockGuard {
public:
    explicit TReadSpinLockGuard(TRegisterSpinLock& lock);
    ~TReadSpinLockGuard();
    TReadSpinLockGuard(const TReadSpinLockGuard&) = delete;
    TReadSpinLockGuard& operator=(const TReadSpinLockGuard&) = delete;
    void Release();

    TRegisterSpinLock* m_pLock;
};
