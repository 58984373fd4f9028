// The threads behind platform::StartThread: kept once created and handed the
// next body when their last one has returned, so that a search level starts
// its workers in microseconds instead of paying a thread creation each.
//
// The pool keeps as many threads as the machine has logical processors for
// as long as the process lives; on demand it grows up to its maximum, and a
// thread above the kept number ends after it has been idle for a while. A
// body gets a thread whose stack is at least the size asked for and whose
// priority can be set to the one asked for; when no idle thread fits and the
// pool is at its maximum, the start is refused as a refused thread creation
// would be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct ThreadState;

namespace thread_pool {

// Figures of the pool since the process started (or since the last reset of
// the counters): for benchmarks and tests.
struct Figures {
    std::uint64_t nStarts = 0;   // bodies started (StartThread calls that got a thread)
    std::uint64_t nCreated = 0;  // system threads created for them
    std::uint64_t nRefused = 0;  // starts refused (pool at its maximum, or the system refused)
    std::size_t nThreads = 0;    // threads in the pool now, busy or idle
    std::size_t nBusy = 0;       // threads running a body now
    std::size_t nKept = 0;       // threads kept even when idle
    std::size_t nMaximum = 0;    // largest number of threads the pool grows to
};

Figures GetFigures();
// Sets the start and creation counters back to 0.
void ResetCounters();

// The largest number of threads the pool may hold (busy or idle); never
// below the kept number. 0 restores the default.
void SetMaximum(std::size_t maximum);
// The default maximum: generous enough for every worker a solve may run.
std::size_t DefaultMaximum();

// How long a thread above the kept number waits idle before it ends.
void SetIdleLifetimeMs(std::uint32_t ms);

// Waits until no thread of the pool runs a body, at most timeoutMs; true when
// none runs. For tests that check a solve left nothing behind.
bool WaitUntilIdle(std::uint32_t timeoutMs);

// Runs the state's body on a pool thread (used by StartThread). False when no
// thread could be had. stackBytes is already rounded to pages; nice is the
// nice value the body is to run at.
bool Run(const std::shared_ptr<ThreadState>& state, std::size_t stackBytes, int nice);

} // namespace thread_pool

// What a pool thread does with a started thread's state (kept in thread.cpp
// beside the waits that read it).
namespace thread_detail {
// Names the thread (ThreadId) before its body runs.
void SetStateId(ThreadState& state, std::uint64_t id);
// Runs the body on the calling thread (system id tid, running at the nice
// value threadNice): applies the pending priority, swallows an escaping
// exception and releases the body.
void RunBody(ThreadState& state, long tid, int threadNice);
// Marks the thread ended and wakes the waiters.
void AnnounceEnd(ThreadState& state);
} // namespace thread_detail
} // namespace platform
