/*
 * Reads the steady clock for ticks and the system's processor clocks for time used, scaled to
 * whole milliseconds or nanoseconds; a processor time that cannot be read comes back as 0.
 */
#include "platform/ticks.h"

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace platform {

std::uint64_t GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Keeps the low 32 bits, so 4294967297 ms reads as 1; unsigned 32-bit subtraction still gives
// spans shorter than 2^32 ms across the wrap.
std::uint32_t GetTickCount32() { return static_cast<std::uint32_t>(GetTickCount64()); }

void SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool LocalTime(std::time_t when, std::tm& local) { return ::localtime_r(&when, &local) != nullptr; }

ProcessCpuTimes GetProcessCpuTimes()
{
    ProcessCpuTimes times;
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return times;
    const auto ms = [](const timeval& t) {
        // Drops the part below a millisecond: 2 s and 345678 us give 2345.
        return static_cast<std::uint64_t>(t.tv_sec) * 1000 + static_cast<std::uint64_t>(t.tv_usec) / 1000;
    };
    times.nUserMs = ms(usage.ru_utime);
    times.nSystemMs = ms(usage.ru_stime);
    return times;
}

std::uint64_t GetThreadCpuNanoseconds()
{
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

ThreadCpuClock ThreadCpuClock::OfCurrentThread()
{
    ThreadCpuClock clock;
    clock.m_bValid = ::pthread_getcpuclockid(::pthread_self(), &clock.m_id) == 0;
    return clock;
}

std::uint64_t ThreadCpuClock::Nanoseconds() const
{
    timespec now{};
    // The flag is tested first because the default id would read the calling thread's own clock.
    if (!m_bValid || ::clock_gettime(m_id, &now) != 0)
        return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace platform
