#include "platform/critical_section.h"

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {
// Tells the processor that this is a spin: it lets the holder's core run
// and eases the traffic on the lock's cache line between the looks.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Rounds of the spin between two offers of the core to another thread.
constexpr unsigned kRoundsPerYield = 64;

// A number that tells the calling thread from every other living thread.
std::uintptr_t CallingThreadNumber()
{
    thread_local char mark;
    return reinterpret_cast<std::uintptr_t>(&mark);
}
} // namespace

bool CriticalSection::TryTakeFree()
{
    int expected = kFree;
    return m_word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
}

void CriticalSection::TakeAsOwner()
{
    m_owner.store(CallingThreadNumber(), std::memory_order_relaxed);
    m_depth = 1;
}

void CriticalSection::Enter()
{
    // Only the holder can find its own number there: another thread's read
    // sees some other number or 0.
    if (m_owner.load(std::memory_order_relaxed) == CallingThreadNumber()) {
        ++m_depth;
        return;
    }
    for (unsigned i = 0; i < m_spinCount; ++i) {
        if (m_word.load(std::memory_order_relaxed) == kFree && TryTakeFree()) {
            TakeAsOwner();
            return;
        }
        SpinPause();
        // Now and then the core is offered: a holder that lost its processor gets it back sooner.
        if ((i + 1) % kRoundsPerYield == 0)
            std::this_thread::yield();
    }
    // Asleep until a leave wakes it; a thread that takes the lock here marks
    // it as slept on, so that its own leave wakes the next sleeper.
    if (!TryTakeFree()) {
        while (m_word.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
            m_word.wait(kHeldWithSleepers, std::memory_order_relaxed);
    }
    TakeAsOwner();
}

bool CriticalSection::TryEnter()
{
    if (m_owner.load(std::memory_order_relaxed) == CallingThreadNumber()) {
        ++m_depth;
        return true;
    }
    if (!TryTakeFree())
        return false;
    TakeAsOwner();
    return true;
}

void CriticalSection::Leave()
{
    if (--m_depth > 0)
        return;
    m_owner.store(0, std::memory_order_relaxed);
    if (m_word.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
        m_word.notify_one();
}

} // namespace platform
