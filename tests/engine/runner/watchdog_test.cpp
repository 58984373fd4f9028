// The watchdog of a solve that ends before its time limit: ended at once
// (its thread perhaps not begun yet) or after its thread waits, it leaves
// the flags at 0 and the solve unstopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/runner/engine_entry.h"
#include "engine/runner/watchdog.h"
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

} // namespace
