// The shell's stop, without a window to keep answering, sleeps until the
// engine says it is idle: the flag's rise wakes it, not a timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "problems/solve_counters.h"

namespace {

TEST(SolveCounters, AWaitForTheIdleEngineEndsAtTheFlagsRiseAndNotBefore)
{
    TSolveCounters counters;
    counters.SetEngineIdle(false);
    std::atomic<bool> ended{false};
    std::atomic<bool> bIdle{false};
    // A day's bound: only the rise can end the wait within the test.
    constexpr std::uint32_t kDayMs = 24u * 3600u * 1000u;
    std::thread waiter([&] {
        bIdle = counters.WaitUntilEngineIdle(kDayMs);
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(ended.load()) << "the wait ended while the engine ran";
    counters.SetEngineIdle(true);
    waiter.join();
    EXPECT_TRUE(bIdle.load());
    EXPECT_TRUE(counters.WaitUntilEngineIdle(kDayMs)) << "an idle engine is not waited for";
}

} // namespace
