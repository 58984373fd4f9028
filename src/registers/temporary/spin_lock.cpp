#include "registers/temporary/spin_lock.h"

#include <thread>

#include "registers/temporary/register_environment.h"

namespace {

std::atomic<std::int32_t> g_nextThreadId{1};

inline void Yield() { std::this_thread::yield(); }

// Spins until pred() is false: kSpins re-reads, then yields between reads.
template <typename Pred>
void WaitWhile(Pred pred)
{
    for (int i = 0; i < TRegisterSpinLock::kSpins; ++i)
        if (!pred())
            return;
    while (pred())
        Yield();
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
    WaitWhile([this] { return m_nReaders.load() > 0; });
    m_nDrainingWriters.fetch_sub(1);
}

void TRegisterSpinLock::LockWrite()
{
    const std::int32_t threadId = CurrentThreadId();
    bool taken = TryTakeWriter(threadId);
    for (int round = 0; !taken && round < 2; ++round)
        for (int i = 0; !taken && i < kSpins; ++i)
            taken = TryTakeWriter(threadId);
    while (!taken) {
        Yield();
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
        m_nReaders.fetch_sub(1);
        while (m_nWriter.load() != 0)
            Yield();
        AdmitReader(CurrentThreadId());
        return;
    }
    const std::int32_t threadId = CurrentThreadId();
    auto ownedByMe = [&] { return m_nWriter.load() != 0 && m_nOwnerThreadId.load(std::memory_order_relaxed) == threadId; };
    if (!ownedByMe()) {
        WaitWhile([this] { return m_nDrainingWriters.load() > 0; });
        WaitWhile([this] { return m_nWriter.load() > 0; });
    }
    AdmitReader(threadId);
}

void TRegisterSpinLock::AdmitReader(std::int32_t threadId)
{
    for (;;) {
        m_nReaders.fetch_add(1);
        if (m_nWriter.load() == 0 || m_nOwnerThreadId.load(std::memory_order_relaxed) == threadId)
            break;
        m_nReaders.fetch_sub(1);
        while (m_nWriter.load() != 0)
            Yield();
    }
    ++HeldRegisterLockDepth();
}

void TRegisterSpinLock::UnlockRead()
{
    --HeldRegisterLockDepth();
    m_nReaders.fetch_sub(1);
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
