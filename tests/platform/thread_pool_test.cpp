// Started threads come from a pool: a thread whose body has returned takes
// the next body instead of a new thread being created, the pool grows while
// more bodies run at once, refuses beyond its maximum as a refused creation,
// and gives every body the stack and priority it asked for.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "platform/thread_pool.h"

namespace {

using namespace std::chrono_literals;
namespace pool = platform::thread_pool;

struct TGate {
    std::atomic<bool> bOpen{false};
    void Wait() const
    {
        while (!bOpen.load())
            std::this_thread::sleep_for(1ms);
    }
};

int OwnNice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }

std::size_t OwnStack()
{
    pthread_attr_t attr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

// Restores the pool's maximum when a test changed it.
struct TMaximumGuard {
    ~TMaximumGuard() { pool::SetMaximum(0); }
};

TEST(PlatformThreadPool, AThreadWhoseBodyReturnedRunsTheNextBody)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    // Warm the pool with one thread, then start bodies one after the other.
    ASSERT_TRUE(platform::WaitForThread(platform::StartThread([] {}, 1u << 20)));
    pool::ResetCounters();
    constexpr int kBodies = 50;
    std::atomic<int> ran{0};
    for (int i = 0; i < kBodies; ++i) {
        auto thread = platform::StartThread([&] { ran.fetch_add(1); }, 1u << 20);
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(platform::WaitForThread(thread));
        EXPECT_TRUE(platform::IsThreadDone(thread));
    }
    EXPECT_EQ(ran.load(), kBodies);
    const pool::Figures f = pool::GetFigures();
    EXPECT_EQ(f.nStarts, static_cast<std::uint64_t>(kBodies));
    EXPECT_EQ(f.nCreated, 0u);
}

TEST(PlatformThreadPool, BodiesRunningAtOnceEachHaveAThreadOfTheirOwn)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    constexpr int kBodies = 12;
    TGate gate;
    std::atomic<int> running{0};
    std::vector<platform::ThreadHandle> threads;
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < kBodies; ++i) {
        threads.push_back(platform::StartThread([&] {
            running.fetch_add(1);
            gate.Wait();
        }, 1u << 20));
        ASSERT_NE(threads.back(), nullptr);
        ids.push_back(platform::ThreadId(threads.back()));
    }
    // All of them run at the same time: none waits for another's thread.
    for (int tries = 0; running.load() < kBodies && tries < 5000; ++tries)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(running.load(), kBodies);
    EXPECT_GE(pool::GetFigures().nBusy, static_cast<std::size_t>(kBodies));
    EXPECT_FALSE(platform::WaitForAllThreads(threads.data(), threads.size(), 0));
    gate.bOpen.store(true);
    EXPECT_TRUE(platform::WaitForAllThreads(threads.data(), threads.size()));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_TRUE(pool::WaitUntilIdle(5000));
}

// Bodies started one right after the other on idle threads all run at once:
// the starting thread wakes the first, and woken threads wake the others, so
// none is left asleep with its body handed over. Each body waits until every
// body of its burst has begun.
TEST(PlatformThreadPool, ABurstOfStartsOnIdleThreadsRunsEveryBodyAtOnce)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    constexpr int kBodies = 14;
    {
        TGate gate;
        std::atomic<int> running{0};
        std::vector<platform::ThreadHandle> warm;
        for (int i = 0; i < kBodies; ++i)
            warm.push_back(platform::StartThread([&] {
                running.fetch_add(1);
                gate.Wait();
            }, 1u << 20));
        for (int tries = 0; running.load() < kBodies && tries < 5000; ++tries)
            std::this_thread::sleep_for(1ms);
        gate.bOpen.store(true);
        ASSERT_TRUE(platform::WaitForAllThreads(warm.data(), warm.size()));
    }
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    pool::ResetCounters();
    constexpr int kBursts = 20;
    for (int burst = 0; burst < kBursts; ++burst) {
        std::atomic<int> begun{0};
        std::vector<platform::ThreadHandle> threads;
        for (int i = 0; i < kBodies; ++i) {
            threads.push_back(platform::StartThread([&] {
                begun.fetch_add(1);
                // A hang guard only: every body of the burst begins long before it.
                const auto giveUp = std::chrono::steady_clock::now() + 20s;
                while (begun.load() < kBodies && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
            }, 1u << 20));
            ASSERT_NE(threads.back(), nullptr);
        }
        ASSERT_TRUE(platform::WaitForAllThreads(threads.data(), threads.size()));
        EXPECT_EQ(begun.load(), kBodies) << "burst " << burst;
    }
    const pool::Figures f = pool::GetFigures();
    EXPECT_EQ(f.nStarts, static_cast<std::uint64_t>(kBursts * kBodies));
    EXPECT_EQ(f.nCreated, 0u);
}

TEST(PlatformThreadPool, ALargerStackThanAnyIdleThreadHasGetsANewThread)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    const std::size_t asked = 24u << 20;
    std::size_t got = 0;
    auto thread = platform::StartThread([&] { got = OwnStack(); }, asked);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(platform::WaitForThread(thread));
    EXPECT_GE(got, asked);
    // A small body may take the large thread, never the other way round.
    std::size_t small = 0;
    thread = platform::StartThread([&] { small = OwnStack(); }, 64u << 10);
    ASSERT_TRUE(platform::WaitForThread(thread));
    EXPECT_GE(small, 64u << 10);
}

TEST(PlatformThreadPool, EveryBodyRunsAtThePriorityItAskedFor)
{
    if (::getpriority(PRIO_PROCESS, 0) != 0)
        GTEST_SKIP() << "the process does not run at the normal priority";
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    int lowered = -100;
    auto thread = platform::StartThread([&] { lowered = OwnNice(); }, 1u << 20, platform::ThreadPriority::Lowest);
    ASSERT_TRUE(platform::WaitForThread(thread));
    EXPECT_EQ(lowered, 10);
    // The thread that ran at a lower priority does not hand it on to a body
    // that asked for the normal one.
    for (int i = 0; i < 20; ++i) {
        int normal = -100;
        thread = platform::StartThread([&] { normal = OwnNice(); }, 1u << 20, platform::ThreadPriority::Normal);
        ASSERT_TRUE(platform::WaitForThread(thread));
        EXPECT_EQ(normal, 0);
    }
}

TEST(PlatformThreadPool, BeyondItsMaximumTheStartIsRefusedAndLaterServed)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    TMaximumGuard restore;
    const std::size_t kept = pool::GetFigures().nKept;
    pool::SetMaximum(kept);
    // Occupy every thread the pool may have.
    TGate gate;
    std::vector<platform::ThreadHandle> threads;
    for (std::size_t i = 0; i < kept; ++i) {
        threads.push_back(platform::StartThread([&] { gate.Wait(); }, 1u << 20));
        ASSERT_NE(threads.back(), nullptr);
    }
    const std::uint64_t refusedBefore = pool::GetFigures().nRefused;
    EXPECT_EQ(platform::StartThread([] {}, 1u << 20), nullptr);
    EXPECT_EQ(pool::GetFigures().nRefused, refusedBefore + 1);
    gate.bOpen.store(true);
    ASSERT_TRUE(platform::WaitForAllThreads(threads.data(), threads.size()));
    auto later = platform::StartThread([] {}, 1u << 20);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(platform::WaitForThread(later));
}

// A maximum lowered below the threads there are, with as many bodies running
// as it allows: a start is refused, whether an idle thread's stack would fit
// it or none would, and the idle threads above the maximum end (a new thread
// would exceed the maximum, and so would a body more on an idle one).
TEST(PlatformThreadPool, AMaximumLoweredBelowItsThreadsIsNotExceededByANewThread)
{
    const std::size_t stacks[] = {
        48u << 20, // no idle thread's stack is large enough
        1u << 20,  // the idle thread's stack would do
    };
    for (const std::size_t stack : stacks) {
        ASSERT_TRUE(pool::WaitUntilIdle(5000));
        TMaximumGuard restore;
        const std::size_t kept = pool::GetFigures().nKept;
        TGate held;
        TGate released;
        std::vector<platform::ThreadHandle> threads;
        for (std::size_t i = 0; i < kept; ++i) {
            threads.push_back(platform::StartThread([&] { held.Wait(); }, 1u << 20));
            ASSERT_NE(threads.back(), nullptr);
        }
        auto idle = platform::StartThread([&] { released.Wait(); }, 1u << 20);
        ASSERT_NE(idle, nullptr);
        released.bOpen.store(true);
        ASSERT_TRUE(platform::WaitForThread(idle));
        pool::SetMaximum(kept);
        ASSERT_GT(pool::GetFigures().nThreads, kept);
        EXPECT_EQ(platform::StartThread([] {}, stack), nullptr) << stack;
        EXPECT_LE(pool::GetFigures().nThreads, kept) << stack;
        held.bOpen.store(true);
        for (std::size_t i = 0; i < threads.size(); i += platform::kMaxWaitThreads)
            ASSERT_TRUE(platform::WaitForAllThreads(threads.data() + i,
                                                    std::min(platform::kMaxWaitThreads, threads.size() - i)));
    }
}

TEST(PlatformThreadPool, ThreadsAboveTheKeptNumberEndWhenIdleLongEnough)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    pool::SetIdleLifetimeMs(20);
    const std::size_t kept = pool::GetFigures().nKept;
    TGate gate;
    std::vector<platform::ThreadHandle> threads;
    for (std::size_t i = 0; i < kept + 3; ++i)
        threads.push_back(platform::StartThread([&] { gate.Wait(); }, 1u << 20));
    EXPECT_GE(pool::GetFigures().nThreads, kept + 3);
    gate.bOpen.store(true);
    for (std::size_t i = 0; i < threads.size(); i += platform::kMaxWaitThreads)
        ASSERT_TRUE(platform::WaitForAllThreads(threads.data() + i,
                                                std::min(platform::kMaxWaitThreads, threads.size() - i)));
    for (int tries = 0; pool::GetFigures().nThreads > kept && tries < 5000; ++tries)
        std::this_thread::sleep_for(1ms);
    EXPECT_LE(pool::GetFigures().nThreads, kept);
    pool::SetIdleLifetimeMs(5000);
}

TEST(PlatformThreadPool, AnEscapingExceptionEndsTheBodyAndTheThreadServesOn)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    auto thread = platform::StartThread([] { throw 1; }, 1u << 20);
    ASSERT_TRUE(platform::WaitForThread(thread));
    bool bRan = false;
    thread = platform::StartThread([&] { bRan = true; }, 1u << 20);
    ASSERT_TRUE(platform::WaitForThread(thread));
    EXPECT_TRUE(bRan);
}

} // namespace

// Threads above the kept number that end as soon as they are idle, taken for
// short bodies by several starters at once: a thread handed a body may run
// it and end before its starter has finished waking it, and the starter
// must not touch the ended thread's record then.
TEST(PlatformThreadPool, AThreadThatEndsRightAfterItsBodyIsNeverWokenAfterItsEnd)
{
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    const std::size_t kept = pool::GetFigures().nKept;
    TGate gate;
    std::vector<platform::ThreadHandle> holders;
    for (std::size_t i = 0; i < kept; ++i)
        holders.push_back(platform::StartThread([&] { gate.Wait(); }, 1u << 20));
    pool::SetIdleLifetimeMs(0);
    std::atomic<int> ran{0};
    constexpr int kStarters = 4;
    constexpr int kStartsEach = 1500;
    std::vector<std::thread> starters;
    for (int s = 0; s < kStarters; ++s)
        starters.emplace_back([&] {
            for (int i = 0; i < kStartsEach; ++i) {
                auto t = platform::StartThread([&] { ran.fetch_add(1); }, 1u << 20);
                if (t)
                    platform::WaitForThread(t);
            }
        });
    for (auto& t : starters)
        t.join();
    gate.bOpen.store(true);
    for (std::size_t i = 0; i < holders.size(); i += platform::kMaxWaitThreads)
        ASSERT_TRUE(platform::WaitForAllThreads(holders.data() + i,
                                                std::min(platform::kMaxWaitThreads, holders.size() - i)));
    pool::SetIdleLifetimeMs(5000);
    EXPECT_EQ(ran.load(), kStarters * kStartsEach);
    EXPECT_TRUE(pool::WaitUntilIdle(5000));
}
