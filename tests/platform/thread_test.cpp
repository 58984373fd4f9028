// Threads start with the stack they ask for, and the waits for one, any or
// all of them answer by what has ended and honour their time-outs.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "platform/thread_pool.h"

namespace {

using namespace std::chrono_literals;

// A body that runs until released.
struct TGate {
    std::atomic<bool> bOpen{false};
    void Wait() const
    {
        while (!bOpen.load())
            std::this_thread::sleep_for(1ms);
    }
};

TEST(PlatformThread, StackSizeForPliesIsTheLargerOfOneMebibyteAndTwoKilobytesPerPly)
{
    EXPECT_EQ(platform::StackSizeForPlies(0), 1u << 20);
    EXPECT_EQ(platform::StackSizeForPlies(511), 1u << 20);
    EXPECT_EQ(platform::StackSizeForPlies(512), 1u << 20);
    EXPECT_EQ(platform::StackSizeForPlies(513), 513u * 2048);
}

TEST(PlatformThread, RunsTheBodyOnAStackOfAtLeastTheAskedSize)
{
    const std::size_t asked = 3u << 20;
    std::size_t got = 0;
    auto thread = platform::StartThread(
        [&] {
            pthread_attr_t attr;
            ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
            pthread_attr_getstacksize(&attr, &got);
            pthread_attr_destroy(&attr);
        },
        asked, platform::ThreadPriority::BelowNormal);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(platform::ThreadId(thread), 0u);
    ASSERT_TRUE(platform::WaitForThread(thread));
    EXPECT_GE(got, asked);
}

TEST(PlatformThread, AThreadLowersItsOwnPriorityAndTheValuesOfFilesMapOntoTheNamedLevels)
{
    int nice = -100;
    bool bApplied = false;
    std::thread([&] {
        bApplied = platform::SetCurrentThreadPriority(platform::ThreadPriority::BelowNormal);
        nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    }).join();
    // A process already running at a lower priority may not be raised to it.
    if (::getpriority(PRIO_PROCESS, 0) <= 5) {
        EXPECT_TRUE(bApplied);
        EXPECT_EQ(nice, 5);
    }
    EXPECT_EQ(platform::ThreadPriorityFromValue(-1), platform::ThreadPriority::BelowNormal);
    EXPECT_EQ(platform::ThreadPriorityFromValue(-15), platform::ThreadPriority::Idle);
    EXPECT_EQ(platform::ThreadPriorityFromValue(-40), platform::ThreadPriority::Idle);
    EXPECT_EQ(platform::ThreadPriorityFromValue(0), platform::ThreadPriority::Normal);
}

TEST(PlatformThread, WaitsForOneAnyAndAllHonourWhatHasEnded)
{
    constexpr int kThreads = 3;
    TGate gates[kThreads];
    std::vector<platform::ThreadHandle> threads;
    for (TGate& gate : gates)
        threads.push_back(platform::StartThread([&gate] { gate.Wait(); }, 1u << 20));
    for (const auto& t : threads)
        ASSERT_NE(t, nullptr);

    EXPECT_FALSE(platform::WaitForThread(threads[0], 20));
    EXPECT_EQ(platform::WaitForAnyThread(threads.data(), threads.size(), 20), platform::kWaitTimedOut);

    gates[1].bOpen = true;
    EXPECT_EQ(platform::WaitForAnyThread(threads.data(), threads.size(), platform::kWaitForever), 1);
    EXPECT_TRUE(platform::IsThreadDone(threads[1]));
    EXPECT_FALSE(platform::WaitForAllThreads(threads.data(), threads.size(), 20));

    gates[0].bOpen = true;
    gates[2].bOpen = true;
    EXPECT_TRUE(platform::WaitForAllThreads(threads.data(), threads.size(), 5000));
    EXPECT_TRUE(platform::WaitForThread(threads[2], 0));
}

// Each start either runs its body once or is withdrawn before the body
// began, never both, whichever comes first; a withdrawn start counts as ended at once, and waits
// over a set of both kinds end when the bodies that run have ended.
TEST(PlatformThread, AWithdrawnStartNeverRunsItsBodyAndCountsAsEnded)
{
    constexpr int kRounds = 50;
    constexpr int kStarts = 8;
    int withdrawn = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> runs[kStarts] = {};
        auto held = std::make_shared<int>(0);
        std::vector<platform::ThreadHandle> threads;
        for (std::atomic<int>& r : runs)
            threads.push_back(platform::StartThread([&r, held] { r.fetch_add(1); }, 1u << 20));
        bool taken[kStarts] = {};
        for (int i = 0; i < kStarts; ++i) {
            ASSERT_NE(threads[i], nullptr);
            taken[i] = platform::WithdrawThread(threads[i]);
            if (taken[i]) {
                EXPECT_TRUE(platform::IsThreadDone(threads[i]));
                ++withdrawn;
            }
        }
        ASSERT_TRUE(platform::WaitForAllThreads(threads.data(), threads.size(), 5000));
        ASSERT_TRUE(platform::thread_pool::WaitUntilIdle(5000));
        for (int i = 0; i < kStarts; ++i) {
            EXPECT_EQ(runs[i].load(), taken[i] ? 0 : 1) << "start " << i << " of round " << round;
            // Ended or withdrawn already: nothing is left to take back.
            EXPECT_FALSE(platform::WithdrawThread(threads[i]));
        }
        // Every body, run or withdrawn, has let go of what it held.
        EXPECT_EQ(held.use_count(), 1);
    }
    // Whether a start is had before its thread begins depends on the
    // threads' timing: the count is told, not checked.
    RecordProperty("withdrawn", withdrawn);
    EXPECT_FALSE(platform::WithdrawThread(nullptr));
}

// A start whose body has begun is never taken back: the body runs to its
// end, the end is announced by the body's return alone, and once ended the
// start cannot be taken back either.
TEST(PlatformThread, AStartWhoseBodyHasBegunIsNotWithdrawn)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool bBegun = false;
    bool bRelease = false;
    std::atomic<int> runs{0};
    platform::ThreadHandle t = platform::StartThread(
        [&] {
            std::unique_lock<std::mutex> lock(mutex);
            bBegun = true;
            changed.notify_all();
            changed.wait(lock, [&] { return bRelease; });
            runs.fetch_add(1);
        },
        1u << 20);
    ASSERT_NE(t, nullptr);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return bBegun; });
    }
    EXPECT_FALSE(platform::WithdrawThread(t));
    EXPECT_FALSE(platform::IsThreadDone(t)) << "a refused withdrawal does not end the start";
    {
        const std::lock_guard<std::mutex> lock(mutex);
        bRelease = true;
    }
    changed.notify_all();
    ASSERT_TRUE(platform::WaitForThread(t, 5000));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(platform::WithdrawThread(t));
}

TEST(PlatformThread, TellsTheStackOfTheCallingThread)
{
    EXPECT_GT(platform::CurrentThreadStackBytes(), 0u);
    std::size_t seen = 0;
    platform::ThreadHandle t = platform::StartThread([&seen] { seen = platform::CurrentThreadStackBytes(); }, 3u << 20);
    ASSERT_TRUE(platform::WaitForThread(t));
    EXPECT_GE(seen, std::size_t{3} << 20);
}

TEST(PlatformThread, SetsLargerThanSixtyFourOrWithANullHandleAreRefused)
{
    std::vector<platform::ThreadHandle> many(platform::kMaxWaitThreads + 1);
    EXPECT_EQ(platform::WaitForAnyThread(many.data(), many.size(), 0), platform::kWaitFailed);
    EXPECT_EQ(platform::WaitForAnyThread(many.data(), 1, 0), platform::kWaitFailed);
    EXPECT_FALSE(platform::WaitForAllThreads(many.data(), 0, 0));
    EXPECT_FALSE(platform::WaitForThread(nullptr, 0));
}

// Many short threads end while others wait for one, any or all of a set of
// longer ones: every wait is woken by the ends it waits for and answers by
// them, however many unrelated ends come meanwhile, and a waiter that gave up
// on its time-out leaves no registration behind.
TEST(PlatformThread, EndsWakeTheirWaitersAmongManyUnrelatedEnds)
{
    constexpr int kLong = 4;
    TGate gates[kLong];
    std::vector<platform::ThreadHandle> longThreads;
    for (TGate& gate : gates)
        longThreads.push_back(platform::StartThread([&gate] { gate.Wait(); }, 1u << 20));
    for (const auto& t : longThreads)
        ASSERT_NE(t, nullptr);

    // A waiter that times out first, then waits again on the same thread.
    EXPECT_FALSE(platform::WaitForThread(longThreads[0], 5));

    std::atomic<int> oneDone{0};
    std::atomic<int> anyIndex{-5};
    std::atomic<bool> allDone{false};
    std::thread oneWaiter([&] {
        if (platform::WaitForThread(longThreads[2], platform::kWaitForever))
            ++oneDone;
    });
    std::thread anyWaiter([&] {
        anyIndex = platform::WaitForAnyThread(longThreads.data() + 1, 2, platform::kWaitForever);
    });
    std::thread allWaiter([&] { allDone = platform::WaitForAllThreads(longThreads.data(), kLong, platform::kWaitForever); });

    std::atomic<int> shortRuns{0};
    for (int i = 0; i < 300; ++i) {
        platform::ThreadHandle t = platform::StartThread([&] { ++shortRuns; }, 1u << 20);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(platform::WaitForThread(t, 5000));
    }
    EXPECT_EQ(shortRuns.load(), 300);
    EXPECT_EQ(oneDone.load(), 0);
    EXPECT_EQ(anyIndex.load(), -5);
    EXPECT_FALSE(allDone.load());

    gates[2].bOpen = true; // the second of the any-waiter's set
    oneWaiter.join();
    anyWaiter.join();
    EXPECT_EQ(oneDone.load(), 1);
    EXPECT_EQ(anyIndex.load(), 1);
    EXPECT_FALSE(allDone.load());
    for (TGate& gate : gates)
        gate.bOpen = true;
    allWaiter.join();
    EXPECT_TRUE(allDone.load());
    EXPECT_TRUE(platform::WaitForThread(longThreads[0], 0));
}

} // namespace
