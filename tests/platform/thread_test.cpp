// Threads start with the stack they ask for, and the waits for one, any or
// all of them answer by what has ended and honour their time-outs.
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

TEST(PlatformThread, SetsLargerThanSixtyFourOrWithANullHandleAreRefused)
{
    std::vector<platform::ThreadHandle> many(platform::kMaxWaitThreads + 1);
    EXPECT_EQ(platform::WaitForAnyThread(many.data(), many.size(), 0), platform::kWaitFailed);
    EXPECT_EQ(platform::WaitForAnyThread(many.data(), 1, 0), platform::kWaitFailed);
    EXPECT_FALSE(platform::WaitForAllThreads(many.data(), 0, 0));
    EXPECT_FALSE(platform::WaitForThread(nullptr, 0));
}

} // namespace
