// Is an invariant of the program's own records broken? TQ_CHECK(condition)
// answers it where the checked builds (Debug, and the sanitizer builds with
// TQ_CHECKED_INVARIANTS) ask: a broken invariant stops the program with the
// condition and its place. In the other builds the condition is not evaluated.
#pragma once

namespace platform {

// Writes "invariant broken: CONDITION (FILE:LINE)" to the standard error and aborts.
[[noreturn]] void FailInvariant(const char* condition, const char* file, int line);

// The checks are compiled in.
#if defined(TQ_CHECKED_INVARIANTS)
inline constexpr bool kInvariantsChecked = true;
#else
inline constexpr bool kInvariantsChecked = false;
#endif

} // namespace platform

#if defined(TQ_CHECKED_INVARIANTS)
#define TQ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::platform::FailInvariant(#condition, __FILE__, __LINE__))
#else
#define TQ_CHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
