#include "platform/thread.h"
#include "platform/thread_pool.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace platform {

struct ThreadState {
    std::function<void()> body;
    std::atomic<bool> bDone{false};
    std::atomic<std::uint64_t> id{0};
    std::atomic<long> tid{0};
    std::atomic<int> pendingNice{0};
};

namespace {

// Every thread end is announced on one condition variable: a waiter for any
// or all of a set then needs no registration with the threads it waits for,
// and an end it does not care about only costs it a re-check. Both live until
// the process is gone: a detached thread may still be announcing its end
// while the process exits.
std::mutex& EndMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::condition_variable& EndSignal()
{
    static auto* signal = new std::condition_variable;
    return *signal;
}

int NiceFor(ThreadPriority priority)
{
    switch (priority) {
    case ThreadPriority::Idle: return 19;
    case ThreadPriority::Lowest: return 10;
    case ThreadPriority::BelowNormal: return 5;
    default: return 0;
    }
}

bool ApplyNice(long tid, int nice)
{
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

bool IsValidSet(const ThreadHandle* threads, std::size_t count)
{
    if (threads == nullptr || count == 0 || count > kMaxWaitThreads)
        return false;
    return std::all_of(threads, threads + count, [](const ThreadHandle& t) { return t != nullptr; });
}

// Waits under the end mutex until ready() holds or the time-out passes.
template <typename Ready>
bool WaitUntil(std::uint32_t timeoutMs, Ready ready)
{
    std::unique_lock<std::mutex> lock(EndMutex());
    if (timeoutMs == kWaitForever) {
        EndSignal().wait(lock, ready);
        return true;
    }
    return EndSignal().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

} // namespace

std::size_t StackSizeForPlies(std::size_t plies)
{
    constexpr std::size_t kMinimum = 1u << 20;
    return std::max(kMinimum, plies * 2048);
}

ThreadHandle StartThread(std::function<void()> body, std::size_t stackBytes, ThreadPriority priority)
{
    auto state = std::make_shared<ThreadState>();
    state->body = std::move(body);
    state->pendingNice.store(NiceFor(priority));
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t pageSize = page > 0 ? static_cast<std::size_t>(page) : 4096;
    std::size_t stack = std::max<std::size_t>(stackBytes, PTHREAD_STACK_MIN);
    stack = (stack + pageSize - 1) / pageSize * pageSize;
    if (!thread_pool::Run(state, stack, NiceFor(priority)))
        return nullptr;
    return state;
}

namespace thread_detail {

void SetStateId(ThreadState& state, std::uint64_t id) { state.id.store(id); }

void RunBody(ThreadState& state, long tid)
{
    state.tid.store(tid);
    ApplyNice(tid, state.pendingNice.load());
    try {
        state.body();
    } catch (...) {
        // An escaping exception would end the process; the thread just ends.
    }
    state.body = nullptr;
}

void AnnounceEnd(ThreadState& state)
{
    {
        std::lock_guard<std::mutex> lock(EndMutex());
        state.bDone.store(true);
    }
    EndSignal().notify_all();
}

} // namespace thread_detail

std::uint64_t ThreadId(const ThreadHandle& thread) { return thread ? thread->id.load() : 0; }

bool SetThreadPriority(const ThreadHandle& thread, ThreadPriority priority)
{
    if (!thread)
        return false;
    const int nice = NiceFor(priority);
    thread->pendingNice.store(nice);
    // Before the thread has its system id it applies the pending value itself.
    // Under the end mutex: the thread of an ended body may be running another
    // one, which must keep its own priority.
    std::lock_guard<std::mutex> lock(EndMutex());
    const long tid = thread->tid.load();
    return tid == 0 || thread->bDone.load() || ApplyNice(tid, nice);
}

bool SetCurrentThreadPriority(ThreadPriority priority)
{
    return ApplyNice(::syscall(SYS_gettid), NiceFor(priority));
}

ThreadPriority ThreadPriorityFromValue(int value)
{
    return static_cast<ThreadPriority>(std::clamp(value, -15, 15));
}

bool IsThreadDone(const ThreadHandle& thread) { return thread && thread->bDone.load(); }

bool WaitForThread(const ThreadHandle& thread, std::uint32_t timeoutMs)
{
    if (!thread)
        return false;
    return WaitUntil(timeoutMs, [&] { return thread->bDone.load(); });
}

int WaitForAnyThread(const ThreadHandle* threads, std::size_t count, std::uint32_t timeoutMs)
{
    if (!IsValidSet(threads, count))
        return kWaitFailed;
    int found = kWaitTimedOut;
    WaitUntil(timeoutMs, [&] {
        for (std::size_t i = 0; i < count; ++i)
            if (threads[i]->bDone.load()) {
                found = static_cast<int>(i);
                return true;
            }
        return false;
    });
    return found;
}

bool WaitForAllThreads(const ThreadHandle* threads, std::size_t count, std::uint32_t timeoutMs)
{
    if (!IsValidSet(threads, count))
        return false;
    return WaitUntil(timeoutMs, [&] {
        return std::all_of(threads, threads + count, [](const ThreadHandle& t) { return t->bDone.load(); });
    });
}

} // namespace platform
