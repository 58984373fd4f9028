// Monotonic millisecond tick counters.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the 32-bit counter.
std::uint32_t GetTickCount32();
// Milliseconds since an arbitrary start, never wrapping in practice.
std::uint64_t GetTickCount64();
void SleepMs(std::uint32_t ms);

} // namespace platform
