#include "platform/thread_pool.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread.h"

namespace platform::thread_pool {
namespace {

// Threads get at least this much stack, so that one kept thread serves the
// usual search bodies (they ask for 1 MiB or a little more).
constexpr std::size_t kSmallestStack = std::size_t{1} << 20;
constexpr std::uint32_t kDefaultIdleLifetimeMs = 5000;

// A pool thread's record. Its body is handed over under the thread's own
// hand-over mutex, not the pool's: a woken thread takes its body without
// waiting for the pool mutex that the starts and the other threads' ends
// keep busy.
struct Worker {
    std::mutex handOver;
    std::condition_variable wake;
    // The body to run next; null while idle. Guarded by the hand-over mutex.
    std::shared_ptr<ThreadState> job;
    // Guarded by the hand-over mutex.
    bool bExit = false;
    // Starts still waking the thread after they gave up its hand-over mutex.
    std::atomic<int> nWaking{0};
    // Woken to run its body, it wakes threads whose bodies were handed over
    // meanwhile before it runs its own (guarded by the pool mutex).
    bool bWaker = false;
    std::size_t stack = 0;
    // The thread's nice value as last seen (guarded by the pool mutex).
    int nice = 0;
    // The pthread id, the number ThreadId answers for the bodies it runs.
    std::uint64_t id = 0;
};

long CurrentSystemThreadId() { return ::syscall(SYS_gettid); }

// The nice value of the calling thread; fallback when it cannot be read.
int CurrentNice(long tid, int fallback)
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? nice : fallback;
}

// Read once: the system answers from its files each time, and every solve asks.
std::size_t KeptThreadCount()
{
    static const std::size_t kept = [] {
        const unsigned n = std::thread::hardware_concurrency();
        return n == 0 ? std::size_t{1} : std::size_t{n};
    }();
    return kept;
}

class Pool {
public:
    Pool() : m_nKept(KeptThreadCount()), m_nMaximum(DefaultMaximum()) {}

    bool Run(const std::shared_ptr<ThreadState>& state, std::size_t stackBytes, int nice)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // At its maximum of running bodies the pool serves none more, even
        // from an idle thread left from before the maximum was lowered: the
        // idle ones end below (they are above the maximum) and the start is refused.
        Worker* w = m_nBusy < m_nMaximum ? TakeIdle(stackBytes, nice) : nullptr;
        if (w != nullptr) {
            ++m_nBusy;
            m_nStarts.fetch_add(1);
            thread_detail::SetStateId(*state, w->id);
            if (m_nWakersOnTheirWay > 0) {
                // A thread woken for an earlier start and not yet running its
                // body will wake this one: starts of many bodies at once pay
                // one wake-up in the starting thread, and the woken threads
                // wake the rest side by side.
                {
                    const std::lock_guard<std::mutex> handOver(w->handOver);
                    w->job = state;
                }
                m_toWake.push_back(w);
                return true;
            }
            ++m_nWakersOnTheirWay;
            w->bWaker = true;
            lock.unlock();
            // Out of the idle list, the thread is this start's alone. Woken
            // after the unlock, so that it does not wake only to wait for the
            // mutex still held here; once the mutex is free it may run the
            // body, go idle and end before the wake reaches it: the waking
            // mark keeps its record alive until then.
            w->nWaking.fetch_add(1);
            {
                const std::lock_guard<std::mutex> handOver(w->handOver);
                w->job = state;
            }
            w->wake.notify_one();
            w->nWaking.fetch_sub(1);
            return true;
        }
        if (!MakeRoomBelowMaximum()) {
            m_nRefused.fetch_add(1);
            return false;
        }
        return Create(lock, state, stackBytes);
    }

    Figures GetFigures()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Figures f;
        f.nStarts = m_nStarts.load();
        f.nCreated = m_nCreated.load();
        f.nRefused = m_nRefused.load();
        f.nThreads = m_nThreads;
        f.nBusy = m_nBusy;
        f.nKept = m_nKept;
        f.nMaximum = m_nMaximum;
        return f;
    }

    void ResetCounters()
    {
        m_nStarts.store(0);
        m_nCreated.store(0);
        m_nRefused.store(0);
    }

    void SetMaximum(std::size_t maximum)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nMaximum = std::max(maximum == 0 ? DefaultMaximum() : maximum, m_nKept);
    }

    void SetIdleLifetimeMs(std::uint32_t ms)
    {
        m_idleLifetimeMs.store(ms);
    }

    bool WaitUntilIdle(std::uint32_t timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_idleSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_nBusy == 0; });
    }

    // Around fork: the child has none of the pool's threads.
    void LockForFork() { m_mutex.lock(); }
    void UnlockAfterFork() { m_mutex.unlock(); }

private:
    struct StartArg {
        Pool* pool;
        Worker* worker;
    };

    // An idle thread that can take the body: stack large enough, and a nice
    // value that reaches the one asked for (an unprivileged thread can only
    // raise its nice value). The one idle the shortest time among the best.
    Worker* TakeIdle(std::size_t stackBytes, int nice)
    {
        int best = -1;
        for (int i = static_cast<int>(m_idle.size()) - 1; i >= 0; --i) {
            const Worker* w = m_idle[static_cast<std::size_t>(i)];
            if (w->stack < stackBytes || w->nice > nice)
                continue;
            if (w->nice == nice) {
                best = i;
                break;
            }
            if (best < 0)
                best = i;
        }
        if (best < 0)
            return nullptr;
        Worker* w = m_idle[static_cast<std::size_t>(best)];
        m_idle.erase(m_idle.begin() + best);
        return w;
    }

    // At the maximum with an idle thread that does not fit: it ends, and
    // makes room for one that does.
    bool RetireUnfitIdle()
    {
        if (m_idle.empty())
            return false;
        Worker* w = m_idle.front();
        m_idle.erase(m_idle.begin());
        --m_nThreads;
        // Woken under its hand-over mutex: the thread cannot end before the wake is sent.
        const std::lock_guard<std::mutex> handOver(w->handOver);
        w->bExit = true;
        w->wake.notify_one();
        return true;
    }

    // At the maximum, idle threads that do not fit end until a new thread
    // stays within it: a maximum lowered below the threads there are needs
    // more than one, and ending one for one would keep the pool above it.
    // False when no idle thread is left to end.
    bool MakeRoomBelowMaximum()
    {
        while (m_nThreads >= m_nMaximum)
            if (!RetireUnfitIdle())
                return false;
        return true;
    }

    // A new thread for the body; called and left with the lock held (the
    // new thread waits for it before it looks at its body).
    bool Create(std::unique_lock<std::mutex>&, const std::shared_ptr<ThreadState>& state, std::size_t stackBytes)
    {
        auto* w = new Worker;
        w->stack = std::max(stackBytes, kSmallestStack);
        w->job = state;
        pthread_attr_t attr;
        bool bStarted = false;
        if (::pthread_attr_init(&attr) == 0) {
            ::pthread_attr_setstacksize(&attr, w->stack);
            ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
            auto* arg = new StartArg{this, w};
            pthread_t thread{};
            bStarted = ::pthread_create(&thread, &attr, &Pool::Entry, arg) == 0;
            if (bStarted)
                w->id = static_cast<std::uint64_t>(thread);
            else
                delete arg;
            ::pthread_attr_destroy(&attr);
        }
        if (!bStarted) {
            delete w;
            m_nRefused.fetch_add(1);
            return false;
        }
        thread_detail::SetStateId(*state, w->id);
        ++m_nThreads;
        ++m_nBusy;
        m_nCreated.fetch_add(1);
        m_nStarts.fetch_add(1);
        return true;
    }

    static void* Entry(void* raw)
    {
        auto* arg = static_cast<StartArg*>(raw);
        Pool* pool = arg->pool;
        Worker* w = arg->worker;
        delete arg;
        pool->Loop(w);
        return nullptr;
    }

    // Above the kept number and idle for long enough, a thread still in the
    // idle list leaves it and ends; one a start has taken out waits for its body.
    bool RetireIdle(Worker* w)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nThreads <= m_nKept)
            return false;
        const auto it = std::find(m_idle.begin(), m_idle.end(), w);
        if (it == m_idle.end())
            return false;
        m_idle.erase(it);
        --m_nThreads;
        return true;
    }

    // The next body, or null when the thread is to end.
    std::shared_ptr<ThreadState> AwaitBody(Worker* w)
    {
        std::unique_lock<std::mutex> handOver(w->handOver);
        while (!w->job && !w->bExit) {
            const std::chrono::milliseconds lifetime(m_idleLifetimeMs.load());
            if (w->wake.wait_for(handOver, lifetime) == std::cv_status::timeout && !w->job && !w->bExit) {
                handOver.unlock();
                const bool bRetired = RetireIdle(w);
                handOver.lock();
                if (bRetired)
                    w->bExit = true;
            }
        }
        if (w->bExit)
            return nullptr;
        return std::move(w->job);
    }

    // Threads a woken thread wakes before it runs its body; each of them does
    // the same, so that the wake-ups of a start of many spread like a tree.
    static constexpr std::size_t kWakesHandedOn = 2;

    // A thread that has its body: a waker wakes up to kWakesHandedOn of the
    // threads whose bodies were handed over while it was on its way. A thread
    // that found its body before anybody woke it leaves the list itself.
    void WakeHandedOverThreads(Worker* w)
    {
        Worker* toWake[kWakesHandedOn];
        std::size_t n = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto self = std::find(m_toWake.begin(), m_toWake.end(), w);
            if (self != m_toWake.end())
                m_toWake.erase(self);
            if (!w->bWaker)
                return;
            w->bWaker = false;
            --m_nWakersOnTheirWay;
            while (n < kWakesHandedOn && !m_toWake.empty()) {
                Worker* next = m_toWake.front();
                m_toWake.erase(m_toWake.begin());
                next->bWaker = true;
                next->nWaking.fetch_add(1);
                ++m_nWakersOnTheirWay;
                toWake[n++] = next;
            }
        }
        // Their bodies were handed over under their hand-over mutex before
        // they were listed: each either finds its body or is asleep on its wake.
        for (std::size_t i = 0; i < n; ++i) {
            toWake[i]->wake.notify_one();
            toWake[i]->nWaking.fetch_sub(1);
        }
    }

    void Loop(Worker* w)
    {
        const long tid = CurrentSystemThreadId();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            w->nice = CurrentNice(tid, 0);
        }
        for (;;) {
            std::shared_ptr<ThreadState> job = AwaitBody(w);
            if (!job) {
                // A start that woke this thread may still be in its wake.
                // That start's notify is a few instructions from its end: a yield between looks.
                while (w->nWaking.load() != 0)
                    std::this_thread::yield();
                delete w;
                return;
            }
            WakeHandedOverThreads(w);
            // The thread's own record: only this thread writes its nice value.
            thread_detail::RunBody(*job, tid, w->nice);
            const int nice = CurrentNice(tid, w->nice);
            bool bNoneBusy = false;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                // Back among the idle threads before the end is announced: a
                // caller that starts the next body at once finds this thread.
                w->nice = nice;
                m_idle.push_back(w);
                --m_nBusy;
                bNoneBusy = m_nBusy == 0;
            }
            thread_detail::AnnounceEnd(*job);
            job.reset();
            if (bNoneBusy)
                m_idleSignal.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_idleSignal;
    std::vector<Worker*> m_idle;
    // Threads handed a body whose wake-up is left to a waker on its way, and
    // the number of such wakers (both guarded by the pool mutex).
    std::vector<Worker*> m_toWake;
    std::size_t m_nWakersOnTheirWay = 0;
    std::size_t m_nThreads = 0;
    std::size_t m_nBusy = 0;
    const std::size_t m_nKept;
    std::size_t m_nMaximum;
    std::atomic<std::uint32_t> m_idleLifetimeMs{kDefaultIdleLifetimeMs};
    std::atomic<std::uint64_t> m_nStarts{0};
    std::atomic<std::uint64_t> m_nCreated{0};
    std::atomic<std::uint64_t> m_nRefused{0};
};

// The pool lives until the process is gone (its threads may still be
// waiting while the process exits). A forked child starts with a new one:
// none of the parent's threads exists there.
std::atomic<Pool*> g_pool{nullptr};
std::once_flag g_poolOnce;

void PrepareFork() { g_pool.load()->LockForFork(); }
void ParentAfterFork() { g_pool.load()->UnlockAfterFork(); }
void ChildAfterFork() { g_pool.store(new Pool); }

Pool& Instance()
{
    std::call_once(g_poolOnce, [] {
        g_pool.store(new Pool);
        ::pthread_atfork(PrepareFork, ParentAfterFork, ChildAfterFork);
    });
    return *g_pool.load();
}

} // namespace

std::size_t DefaultMaximum() { return std::max<std::size_t>(4096, KeptThreadCount() * 64); }

Figures GetFigures() { return Instance().GetFigures(); }
void ResetCounters() { Instance().ResetCounters(); }
void SetMaximum(std::size_t maximum) { Instance().SetMaximum(maximum); }
void SetIdleLifetimeMs(std::uint32_t ms) { Instance().SetIdleLifetimeMs(ms); }
bool WaitUntilIdle(std::uint32_t timeoutMs) { return Instance().WaitUntilIdle(timeoutMs); }
bool Run(const std::shared_ptr<ThreadState>& state, std::size_t stackBytes, int nice)
{
    return Instance().Run(state, stackBytes, nice);
}

} // namespace platform::thread_pool
