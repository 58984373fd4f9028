// The watchdog of a solve that ends before its time limit: ended at once
// or after a while (its looks on the timer service's thread), it leaves
// the flags at 0 and the solve unstopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/runner/engine_entry.h"
#include "engine/runner/watchdog.h"
#include "platform/thread_pool.h"
#include "problems/chess_problem.h"

namespace {

TEST(SolveWatchdog, AWatchdogEndedBeforeTheLimitNeverStopsTheSolve)
{
    struct TCase {
        std::uint32_t limitSeconds;
        int waitMs; // between Start and End
    };
    const TCase cases[] = {{kNoTimeLimit, 0}, {1000, 0}, {kNoTimeLimit, 20}, {1000, 20}};
    for (const TCase& c : cases) {
        TChessProblem problem;
        TChessboard& start = *problem.GetStartPosition();
        SolveTimeLimitSeconds = c.limitSeconds;
        BYTE flags[4] = {7, 0, 0, 0};
        TSolveWatchdog watchdog(start, flags);
        for (int i = 0; i < (c.waitMs == 0 ? 200 : 3); ++i) {
            watchdog.Start();
            EXPECT_EQ(flags[0], 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
            watchdog.End();
            EXPECT_EQ(flags[0], 0) << c.limitSeconds << " " << c.waitMs;
            EXPECT_FALSE(problem.Run().m_schedulerState.IsStopForAll()) << c.limitSeconds << " " << c.waitMs;
        }
        // Ending it again is harmless.
        watchdog.End();
        EXPECT_EQ(flags[0], 0);
    }
    SolveTimeLimitSeconds = kNoTimeLimit;
}

// A solve ended within its watchdog's first second, with or without a time
// limit, gets no thread for its watchdog: nothing is woken at its start or
// at its end. The time limit still stops a solve that outlasts it (the
// engine entry's time-limit tests).
TEST(SolveWatchdog, AWatchdogEndedWithinItsFirstSecondStartsNoThread)
{
    for (const std::uint32_t limitSeconds : {kNoTimeLimit, std::uint32_t{1000}}) {
        TChessProblem problem;
        TChessboard& start = *problem.GetStartPosition();
        SolveTimeLimitSeconds = limitSeconds;
        BYTE flags[4] = {7, 0, 0, 0};
        TSolveWatchdog watchdog(start, flags);
        const std::uint64_t startsBefore = platform::thread_pool::GetFigures().nStarts;
        for (int i = 0; i < 50; ++i) {
            watchdog.Start();
            watchdog.End();
        }
        EXPECT_EQ(platform::thread_pool::GetFigures().nStarts - startsBefore, 0u) << limitSeconds;
        EXPECT_EQ(flags[0], 0);
        EXPECT_FALSE(problem.Run().m_schedulerState.IsStopForAll());
    }
    SolveTimeLimitSeconds = kNoTimeLimit;
}

} // namespace
