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

namespace {

// A thread that waits for the end of one or more threads: its own condition
// variable, and one link per thread it waits for in that thread's list of
// waiters.
struct EndWaiter;
struct EndWaiterLink {
    EndWaiter* waiter = nullptr;
    EndWaiterLink* next = nullptr;
};
struct EndWaiter {
    std::condition_variable signal;
    // Ends still to come before the wait can be over: every one of the set
    // for a wait for all, the first for any other. The waiter is woken only
    // when it reaches 0, so that a wait for all of many threads wakes once
    // rather than once per end (guarded by the end mutex).
    std::size_t pendingEnds = 1;
};

} // namespace

struct ThreadState {
    std::function<void()> body;
    std::atomic<bool> bDone{false};
    std::atomic<std::uint64_t> id{0};
    std::atomic<long> tid{0};
    std::atomic<int> pendingNice{0};
    // Set by the first of the pool thread beginning the body and a withdrawal
    // of the start: the other finds it set and leaves the body alone.
    std::atomic<bool> bClaimed{false};
    // The threads waiting for this one's end (guarded by the end mutex).
    EndWaiterLink* waiters = nullptr;
};

namespace {

// Thread ends are announced under one mutex, each to the waiters registered
// with the ending thread only: an end wakes nobody who does not wait for it
// (with many levels' workers starting and ending, waking every waiter at
// every end cost more in the kernel than the searches cost). The mutex lives
// until the process is gone: a detached thread may still be announcing its
// end while the process exits.
std::mutex& EndMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// The waiter's registration with the threads of a set for the length of
// its wait (taken and dropped under the end mutex).
class EndRegistration {
public:
    EndRegistration(EndWaiter& waiter, const ThreadHandle* threads, std::size_t count)
        : m_threads(threads), m_count(count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            m_links[i].waiter = &waiter;
            m_links[i].next = threads[i]->waiters;
            threads[i]->waiters = &m_links[i];
        }
    }
    ~EndRegistration()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            for (EndWaiterLink** at = &m_threads[i]->waiters; *at != nullptr; at = &(*at)->next)
                if (*at == &m_links[i]) {
                    *at = m_links[i].next;
                    break;
                }
    }
    EndRegistration(const EndRegistration&) = delete;
    EndRegistration& operator=(const EndRegistration&) = delete;

private:
    const ThreadHandle* m_threads;
    std::size_t m_count;
    EndWaiterLink m_links[kMaxWaitThreads];
};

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

// Waits under the end mutex until ready() holds or the time-out passes,
// woken by the ends of the threads of the set (at most kMaxWaitThreads): a
// wait for all (bAll) by the last of them only.
template <typename Ready>
bool WaitUntil(const ThreadHandle* threads, std::size_t count, std::uint32_t timeoutMs, bool bAll, Ready ready)
{
    std::unique_lock<std::mutex> lock(EndMutex());
    if (ready())
        return true;
    EndWaiter waiter;
    if (bAll)
        waiter.pendingEnds = static_cast<std::size_t>(
            std::count_if(threads, threads + count, [](const ThreadHandle& t) { return !t->bDone.load(); }));
    const EndRegistration registration(waiter, threads, count);
    if (timeoutMs == kWaitForever) {
        waiter.signal.wait(lock, ready);
        return true;
    }
    return waiter.signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

} // namespace

std::size_t StackSizeForPlies(std::size_t plies)
{
    constexpr std::size_t kMinimum = 1u << 20;
    return std::max(kMinimum, plies * 2048);
}

namespace {

std::size_t AskStackBytes()
{
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0)
        return 0;
    std::size_t bytes = 0;
    if (::pthread_attr_getstacksize(&attr, &bytes) != 0)
        bytes = 0;
    ::pthread_attr_destroy(&attr);
    return bytes;
}

} // namespace

std::size_t DefaultThreadStackBytes()
{
    static const std::size_t bytes = [] {
        pthread_attr_t attr;
        std::size_t size = 0;
        if (::pthread_attr_init(&attr) != 0)
            return StackSizeForPlies(0);
        if (::pthread_attr_getstacksize(&attr, &size) != 0)
            size = 0;
        ::pthread_attr_destroy(&attr);
        // A system that does not tell gets the smallest stack a search thread has.
        return size != 0 ? size : StackSizeForPlies(0);
    }();
    return bytes;
}

std::size_t CurrentThreadStackBytes()
{
    // Asked once a thread: for the process's first thread the system reads
    // its whole memory map to answer.
    thread_local const std::size_t bytes = AskStackBytes();
    return bytes;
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

void RunBody(ThreadState& state, long tid, int threadNice)
{
    // A withdrawn start has announced its end already; its body stays unrun.
    if (state.bClaimed.exchange(true))
        return;
    state.tid.store(tid);
    // Most bodies ask for the value their thread runs at already: the system
    // is called for a change only.
    if (const int nice = state.pendingNice.load(); nice != threadNice)
        ApplyNice(tid, nice);
    try {
        state.body();
    } catch (...) {
        // An escaping exception would end the process; the thread just ends.
    }
    state.body = nullptr;
}

void AnnounceEnd(ThreadState& state)
{
    // The waiters are told under the mutex: a waiter's condition variable
    // lives only as long as its registration, which it drops under the mutex.
    std::lock_guard<std::mutex> lock(EndMutex());
    // Announced once: a withdrawn start ended when it was withdrawn, and its
    // waiters must not count its pool thread's pass as another end.
    if (state.bDone.exchange(true))
        return;
    for (EndWaiterLink* link = state.waiters; link != nullptr; link = link->next) {
        EndWaiter& waiter = *link->waiter;
        if (waiter.pendingEnds > 0)
            --waiter.pendingEnds;
        if (waiter.pendingEnds == 0)
            waiter.signal.notify_one();
    }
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

bool WithdrawThread(const ThreadHandle& thread)
{
    if (!thread || thread->bClaimed.exchange(true))
        return false;
    // Claimed, the body is this caller's: the pool thread that comes to the
    // state later only passes it by. What the body holds goes now.
    thread->body = nullptr;
    thread_detail::AnnounceEnd(*thread);
    return true;
}

bool WaitForThread(const ThreadHandle& thread, std::uint32_t timeoutMs)
{
    if (!thread)
        return false;
    return WaitUntil(&thread, 1, timeoutMs, false, [&] { return thread->bDone.load(); });
}

int WaitForAnyThread(const ThreadHandle* threads, std::size_t count, std::uint32_t timeoutMs)
{
    if (!IsValidSet(threads, count))
        return kWaitFailed;
    int found = kWaitTimedOut;
    WaitUntil(threads, count, timeoutMs, false, [&] {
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
    return WaitUntil(threads, count, timeoutMs, true, [&] {
        return std::all_of(threads, threads + count, [](const ThreadHandle& t) { return t->bDone.load(); });
    });
}

} // namespace platform
