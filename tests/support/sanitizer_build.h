// How much slower this build runs than a plain optimised one. The sanitizer
// builds instrument every memory access (and the thread sanitizer every
// synchronisation): limits that bound a test's wall time scale with it.
#pragma once

namespace sanitizerbuild {

#if defined(__SANITIZE_THREAD__)
inline constexpr int kSlowdown = 20;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int kSlowdown = 4;
#else
inline constexpr int kSlowdown = 1;
#endif

// A limit of the plain build, scaled to this one.
template <class Duration>
constexpr Duration Scaled(Duration limit)
{
    return limit * kSlowdown;
}

} // namespace sanitizerbuild
