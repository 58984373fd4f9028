// Threads with an explicit stack size and a best-effort priority, and the
// waits the solve runner needs: for one thread, for any of a set, or for all
// of a set, each with an optional time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct ThreadState;

// A started thread. Copies share the thread; the thread runs detached, so a
// handle may be dropped at any time, but callers that share data with the
// body wait for it (the wait is the synchronisation point). The system
// thread behind it comes from the pool of platform/thread_pool.h and serves
// other bodies before and after this one: the handle names the body's run.
using ThreadHandle = std::shared_ptr<ThreadState>;

// Largest set a multi-thread wait accepts (the workers of one level or driver).
constexpr std::size_t kMaxWaitThreads = 64;
// A time-out that never expires.
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

// Results of WaitForAnyThread besides the index of a finished thread.
constexpr int kWaitTimedOut = -1;
constexpr int kWaitFailed = -2;

// Priorities as the callers name them; applied as a nice value of the thread.
// Raising a priority needs privileges that a solver does not have: such a
// request is silently kept at the normal level.
enum class ThreadPriority : int {
    Idle = -15,
    Lowest = -2,
    BelowNormal = -1,
    Normal = 0,
    AboveNormal = 1,
    Highest = 2,
};

// The stack a search thread needs for a problem of the given plies: 2048
// bytes per ply, never below 1 MiB.
std::size_t StackSizeForPlies(std::size_t plies);

// The stack the system gives a thread started without a size of its own.
std::size_t DefaultThreadStackBytes();

// The stack of the calling thread in bytes; 0 when the system does not tell.
std::size_t CurrentThreadStackBytes();

// Starts body on a thread of the pool with at least stackBytes of stack, at
// the given priority. Null when no thread could be had (the system refused
// one, or the pool is at its maximum with every thread busy).
ThreadHandle StartThread(std::function<void()> body, std::size_t stackBytes,
                         ThreadPriority priority = ThreadPriority::Normal);

// A number that names the thread while it runs (for logs and maps); bodies
// run one after the other on one pool thread share it.
std::uint64_t ThreadId(const ThreadHandle& thread);

// Changes the priority of a running thread; false when the system refused.
bool SetThreadPriority(const ThreadHandle& thread, ThreadPriority priority);

// Changes the priority of the calling thread (one not started by StartThread);
// false when the system refused. Threads it starts afterwards begin at it.
bool SetCurrentThreadPriority(ThreadPriority priority);

// A priority given as a Windows thread priority value (-15 idle ... 15), as
// options and problem files store it.
ThreadPriority ThreadPriorityFromValue(int value);

// True when the body has returned.
bool IsThreadDone(const ThreadHandle& thread);

// Takes back a start whose body has not begun: true when the body will never
// run (the thread counts as ended at once, its waits are over); false when it
// has begun or ended already, or for a null handle. A caller that finds its
// work done before a started helper came to it spares that helper's run.
bool WithdrawThread(const ThreadHandle& thread);

// True when the thread ended within the time-out; false on time-out or for a
// null handle.
bool WaitForThread(const ThreadHandle& thread, std::uint32_t timeoutMs = kWaitForever);

// The index of a finished thread of the set (the lowest when several have
// ended), kWaitTimedOut, or kWaitFailed for an empty set, a set larger than
// kMaxWaitThreads or a null handle in it.
int WaitForAnyThread(const ThreadHandle* threads, std::size_t count, std::uint32_t timeoutMs = kWaitForever);

// True when every thread of the set ended within the time-out; false on
// time-out and for the sets WaitForAnyThread refuses.
bool WaitForAllThreads(const ThreadHandle* threads, std::size_t count, std::uint32_t timeoutMs = kWaitForever);

} // namespace platform
