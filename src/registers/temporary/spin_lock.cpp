#include "registers/temporary/spin_lock.h"

#include <chrono>
#include <thread>

#include "registers/long_wait_look.h"
#include "registers/temporary/register_environment.h"

namespace {

std::atomic<std::int32_t> g_nextThreadId{1};

// A reader turned back at the writer flag (a writer took it meanwhile)
// yields between its reads from the first one, leaving the core to a writer
// that has its whole section still to run.
constexpr int kTurnedBackSpins = 0;
// How long a waiter yields before it sleeps: a wait that outlasts this is a
// long one (a purge, a writer that lost its processor), and a thread that
// kept yielding through it would spend the wait in the kernel. The sleep
// waits on the same word for the same change as the yields, and the retry
// after it is the same, so the wait ends exactly when the yielding one would.
constexpr auto kYieldingTime = std::chrono::milliseconds(1);

// Yields while `pending()` holds, for kYieldingTime at most. False: the
// wait goes on.
template <typename Pending>
bool YieldAWhile(Pending pending)
{
    const auto end = std::chrono::steady_clock::now() + kYieldingTime;
    while (pending()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // The holds are one probe or merge long: a yield between looks before the sleep.
        std::this_thread::yield();
    }
    return true;
}

// Sleeps on the word until it no longer reads `seen`; whoever changes the
// word in a way a waiter waits for wakes it (std::atomic's futex wait, so a
// long wait costs no processor time).
inline void SleepWhileEquals(std::atomic<std::int32_t>& word, std::int32_t seen) { word.wait(seen); }

// Waits until the word reads 0 or less: `spins` re-reads, then yields
// between reads for a while, then sleeps between reads.
void WaitUntilNotAbove0(std::atomic<std::int32_t>& word, int spins)
{
    for (int i = 0; i < spins; ++i)
        if (word.load() <= 0)
            return;
    if (YieldAWhile([&word] { return word.load() > 0; }))
        return;
    // A long wait (a purge, a holder that lost its processor): the thread's look before it sleeps.
    NoteLongWaitAhead();
    for (;;) {
        const std::int32_t seen = word.load();
        if (seen <= 0)
            return;
        SleepWhileEquals(word, seen);
    }
}

} // namespace

std::int32_t TRegisterSpinLock::CurrentThreadId()
{
    thread_local const std::int32_t id = g_nextThreadId.fetch_add(1);
    return id;
}

bool TRegisterSpinLock::TryTakeWriter(std::int32_t threadId)
{
    if (m_nWriter.load() == 0 && m_nWriter.exchange(1) == 0) {
        m_nOwnerThreadId.store(threadId, std::memory_order_relaxed);
        return true;
    }
    if (m_nOwnerThreadId.load(std::memory_order_relaxed) == threadId) {
        ++m_nRecursion;
        return true;
    }
    return false;
}

void TRegisterSpinLock::DrainReaders()
{
    m_nDrainingWriters.fetch_add(1);
    WaitUntilNotAbove0(m_nReaders, kSpins);
    // The last drainer lets the readers that wait for the draining to end go on.
    if (m_nDrainingWriters.fetch_sub(1) == 1)
        m_nDrainingWriters.notify_all();
}

void TRegisterSpinLock::LockWrite()
{
    const std::int32_t threadId = CurrentThreadId();
    bool taken = TryTakeWriter(threadId);
    for (int round = 0; !taken && round < 2; ++round)
        for (int i = 0; !taken && i < kSpins; ++i)
            taken = TryTakeWriter(threadId);
    // Another thread owns the flag: yield a while, then sleep until it lets
    // go, and try again.
    if (!taken)
        taken = YieldAWhile([&] { return !TryTakeWriter(threadId); });
    if (!taken)
        NoteLongWaitAhead();
    while (!taken) {
        SleepWhileEquals(m_nWriter, 1);
        taken = TryTakeWriter(threadId);
    }
    // Every acquisition waits for the readers, the re-entrant ones too.
    DrainReaders();
    ++HeldRegisterLockDepth();
}

void TRegisterSpinLock::UnlockWrite()
{
    --HeldRegisterLockDepth();
    if (m_nRecursion != 0) {
        --m_nRecursion;
        return;
    }
    // Owner cleared before the flag, so nobody sees a stale owner as its own.
    m_nOwnerThreadId.store(0, std::memory_order_relaxed);
    m_nWriter.exchange(0);
    // Cheap when nobody sleeps on the flag: the library only reads its count of sleepers.
    m_nWriter.notify_all();
}

void TRegisterSpinLock::LockRead()
{
    // No writer holding or draining: whoever we are, there is nothing to wait
    // for, and the thread id matters only if a writer comes in meanwhile.
    if (m_nDrainingWriters.load() == 0 && m_nWriter.load() == 0) {
        m_nReaders.fetch_add(1);
        if (m_nWriter.load() == 0) {
            ++HeldRegisterLockDepth();
            return;
        }
        LeaveReaders();
        WaitUntilNotAbove0(m_nWriter, kTurnedBackSpins);
        AdmitReader(CurrentThreadId());
        return;
    }
    const std::int32_t threadId = CurrentThreadId();
    auto ownedByMe = [&] { return m_nWriter.load() != 0 && m_nOwnerThreadId.load(std::memory_order_relaxed) == threadId; };
    if (!ownedByMe()) {
        WaitUntilNotAbove0(m_nDrainingWriters, kSpins);
        WaitUntilNotAbove0(m_nWriter, kSpins);
    }
    AdmitReader(threadId);
}

void TRegisterSpinLock::AdmitReader(std::int32_t threadId)
{
    for (;;) {
        m_nReaders.fetch_add(1);
        if (m_nWriter.load() == 0 || m_nOwnerThreadId.load(std::memory_order_relaxed) == threadId)
            break;
        LeaveReaders();
        WaitUntilNotAbove0(m_nWriter, kTurnedBackSpins);
    }
    ++HeldRegisterLockDepth();
}

void TRegisterSpinLock::LeaveReaders()
{
    // The last reader out wakes a writer that sleeps while it drains them.
    // (Both sides use sequentially consistent operations: either the
    // writer's count of drainers is seen here, or the writer sees the
    // readers gone before it sleeps.)
    if (m_nReaders.fetch_sub(1) == 1 && m_nDrainingWriters.load() != 0)
        m_nReaders.notify_all();
}

void TRegisterSpinLock::UnlockRead()
{
    --HeldRegisterLockDepth();
    LeaveReaders();
}

TWriteSpinLockGuard::TWriteSpinLockGuard(TRegisterSpinLock& lock) : m_pLock(&lock) { lock.LockWrite(); }

TWriteSpinLockGuard::~TWriteSpinLockGuard() { Release(); }

void TWriteSpinLockGuard::Release()
{
    if (m_pLock) {
        m_pLock->UnlockWrite();
        m_pLock = nullptr;
        DeliverPendingRegisterEvents();
    }
}

TReadSpinLockGuard::TReadSpinLockGuard(TRegisterSpinLock& lock) : m_pLock(&lock) { lock.LockRead(); }

TReadSpinLockGuard::~TReadSpinLockGuard() { Release(); }

void TReadSpinLockGuard::Release()
{
    if (m_pLock) {
        m_pLock->UnlockRead();
        m_pLock = nullptr;
        DeliverPendingRegisterEvents();
    }
}
