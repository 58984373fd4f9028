// Monotonic millisecond tick counters, sleeping, and the local calendar time.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the 32-bit counter.
std::uint32_t GetTickCount32();
// Milliseconds since an arbitrary start, never wrapping in practice.
std::uint64_t GetTickCount64();
void SleepMs(std::uint32_t ms);

// The local calendar time of a moment, safe to call from any thread; false
// when the moment cannot be converted.
bool LocalTime(std::time_t when, std::tm& local);

// Processor time the whole process has used so far, all threads together.
struct ProcessCpuTimes {
    std::uint64_t nUserMs = 0;
    std::uint64_t nSystemMs = 0;
};
ProcessCpuTimes GetProcessCpuTimes();
// Processor time the calling thread has used so far, in nanoseconds (0 when
// the system cannot tell).
std::uint64_t GetThreadCpuNanoseconds();

// The processor clock of the thread that made it, readable from any other
// thread for as long as that thread lives.
class ThreadCpuClock {
public:
    // The calling thread's clock.
    static ThreadCpuClock OfCurrentThread();
    // Processor time the thread has used so far, in nanoseconds (0 when the
    // system cannot tell).
    std::uint64_t Nanoseconds() const;

private:
    clockid_t m_id = CLOCK_THREAD_CPUTIME_ID;
    bool m_bValid = false;
};

} // namespace platform
