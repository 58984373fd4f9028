// Actions run once a delay has passed, unless taken back before: one thread
// for the process sleeps until the earliest deadline. A caller that arms an
// action and takes it back before its deadline wakes that thread for
// neither: arming wakes it only when the new deadline comes before the one
// it sleeps to, and taking back never wakes it (at the deadline it slept to
// it finds the action gone, and sleeps to the next).
#pragma once

#include <cstdint>
#include <functional>

namespace platform::timer_service {

// Names an armed action; 0 names none.
using TimerId = std::uint64_t;

// Runs action on the service's thread once delayMs have passed. The action
// runs under the service's lock, which Cancel takes too: it is short, it
// neither arms nor cancels an action itself, and it throws nothing (an
// exception would end the service's thread and the program). 0 when the
// service's thread cannot be had (the action will not run).
TimerId Schedule(std::uint32_t delayMs, std::function<void()> action);

// As Schedule, for an action that may ask to run again: it returns 0 when
// it is over, or the milliseconds (at least 1) after which it runs again
// under the same id, so that Cancel takes it back until its last run.
TimerId ScheduleRepeating(std::uint32_t delayMs, std::function<std::uint32_t()> action);

// Takes the action back: true when it had not run (it never will); false
// when it has run already (it is over when Cancel returns) or for 0.
bool Cancel(TimerId id);

} // namespace platform::timer_service
