#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/critical_section.h"
#include "platform/program_folder.h"
#include "platform/ticks.h"

TEST(ProgramFolder, RelativeNamesWithEitherSeparator)
{
    platform::SetProgramFolder("/opt/tq");
    EXPECT_EQ(platform::DataPath(".\\SolvedProblemsDB\\"), std::filesystem::path("/opt/tq/SolvedProblemsDB"));
    EXPECT_EQ(platform::DataPath("Precalc\\kqk.bin"), std::filesystem::path("/opt/tq/Precalc/kqk.bin"));
    EXPECT_EQ(platform::SettingsPath("options.ini"), std::filesystem::path("/opt/tq/options.ini"));
    EXPECT_EQ(platform::LogPath("./RegressionTest.log"), std::filesystem::path("/opt/tq/RegressionTest.log"));
    EXPECT_EQ(platform::DataPath("/tmp/x.cp"), std::filesystem::path("/tmp/x.cp"));
    platform::SetProgramFolder({});
}

TEST(CriticalSection, RecursiveAndScoped)
{
    platform::CriticalSection cs(1000);
    {
        TCriticalSectionLock outer(cs);
        TCriticalSectionLock inner(cs); // same thread may enter again
        EXPECT_EQ(inner.Locked(), 1);
        inner.Unlock();
        EXPECT_EQ(inner.Locked(), 0);
    }
    { TCriticalSectionLock idle(cs, false); } // never entered: leaves nothing
    bool entered = false;
    std::thread t([&] { entered = cs.TryEnter(); if (entered) cs.Leave(); });
    t.join();
    EXPECT_TRUE(entered);
}

// Threads that spin their count (a long one, a short one, none) and then
// sleep take turns: every increment made under the lock is kept, entries
// nested inside a hold included.
class CriticalSectionSpin : public ::testing::TestWithParam<unsigned> {};

TEST_P(CriticalSectionSpin, KeepsEveryIncrementOfThreadsThatTakeTurns)
{
    platform::CriticalSection cs(GetParam());
    constexpr int kThreads = 6;
    constexpr int kRounds = 20000;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                TCriticalSectionLock outer(cs);
                const long seen = counter;
                {
                    TCriticalSectionLock inner(cs);
                    counter = seen + 1;
                }
                if (i % 7 == 0)
                    std::this_thread::yield(); // a holder off its core now and then
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

INSTANTIATE_TEST_SUITE_P(SpinCounts, CriticalSectionSpin, ::testing::Values(0u, 100u, 64000u));

TEST(CriticalSection, AThreadAsleepOnTheLockWakesWhenTheHolderLeaves)
{
    platform::CriticalSection cs(0);
    cs.Enter();
    std::atomic<bool> bEntered{false};
    std::thread waiter([&] {
        cs.Enter();
        bEntered = true;
        cs.Leave();
    });
    // Held here: the other thread cannot be in.
    EXPECT_FALSE(bEntered.load());
    EXPECT_TRUE(cs.TryEnter()); // the holder enters again
    cs.Leave();
    cs.Leave();
    waiter.join();
    EXPECT_TRUE(bEntered.load());
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
}

TEST(Ticks, MonotonicMilliseconds)
{
    const auto a = platform::GetTickCount64();
    platform::SleepMs(20);
    const auto b = platform::GetTickCount64();
    EXPECT_GE(b - a, 15u);
    EXPECT_GE(platform::GetTickCount32() - static_cast<std::uint32_t>(a), 15u);
}

TEST(Ticks, ThreadProcessorTimeCountsWorkAndNotSleep)
{
    const std::uint64_t start = platform::GetThreadCpuNanoseconds();
    platform::SleepMs(50);
    const std::uint64_t slept = platform::GetThreadCpuNanoseconds() - start;
    EXPECT_LT(slept, 25'000'000u);
    // Busy for up to two seconds of wall time, or until 20 ms of processor time are used.
    volatile std::uint64_t sum = 0;
    const std::uint64_t busyStart = platform::GetThreadCpuNanoseconds();
    const std::uint64_t wallStart = platform::GetTickCount64();
    while (platform::GetThreadCpuNanoseconds() - busyStart < 20'000'000u && platform::GetTickCount64() - wallStart < 2000)
        for (int i = 0; i < 1000; ++i)
            sum = sum + static_cast<std::uint64_t>(i);
    EXPECT_GE(platform::GetThreadCpuNanoseconds() - busyStart, 20'000'000u);
}

// Another thread's processor clock, read from here, counts that thread's
// work: it advances while that thread is busy and this one only reads it.
TEST(Ticks, AThreadsProcessorClockIsReadFromAnotherThread)
{
    std::atomic<bool> bDone{false};
    std::atomic<bool> bReady{false};
    platform::ThreadCpuClock busyClock;
    std::thread busy([&] {
        busyClock = platform::ThreadCpuClock::OfCurrentThread();
        bReady.store(true);
        volatile std::uint64_t sum = 0;
        while (!bDone.load())
            for (int i = 0; i < 1000; ++i)
                sum = sum + static_cast<std::uint64_t>(i);
    });
    while (!bReady.load())
        std::this_thread::yield();
    const std::uint64_t first = busyClock.Nanoseconds();
    // A hang guard only: two seconds of wall time.
    const std::uint64_t wallStart = platform::GetTickCount64();
    while (busyClock.Nanoseconds() - first < 5'000'000u && platform::GetTickCount64() - wallStart < 2000)
        platform::SleepMs(1);
    const std::uint64_t used = busyClock.Nanoseconds() - first;
    bDone.store(true);
    busy.join();
    EXPECT_GT(first, 0u);
    EXPECT_GE(used, 5'000'000u);
}

TEST(Ticks, LocalTimeOfAMomentIsTheSameDayGivingOrTakingTheZone)
{
    // 2001-09-09 01:46:40 UTC; no time zone is more than a day away.
    std::tm local{};
    ASSERT_TRUE(platform::LocalTime(1000000000, local));
    EXPECT_EQ(local.tm_year, 101);
    EXPECT_EQ(local.tm_mon, 8);
    EXPECT_GE(local.tm_mday, 8);
    EXPECT_LE(local.tm_mday, 9);
}
