#include "platform/critical_section.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {
// Tells the processor that this is a spin: it lets the holder's core run
// and eases the traffic on the lock's cache line between the tries.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
} // namespace

void CriticalSection::Enter()
{
    for (unsigned i = 0; i < m_spinCount; ++i) {
        if (m_mutex.try_lock())
            return;
        SpinPause();
    }
    m_mutex.lock();
}

} // namespace platform
