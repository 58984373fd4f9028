#include "problems/user_commands.h"

#include <gtest/gtest.h>

#include <thread>

#include "problems/solve_run.h"

namespace {

TEST(UserCommands, AFreshRecordHasNoCommand)
{
    const TUserCommands commands;
    EXPECT_FALSE(commands.IsStopRequested());
    EXPECT_FALSE(commands.IsSolveCancelled());
    EXPECT_FALSE(commands.IsHeuristicsDialogOpen());
    EXPECT_EQ(commands.HeuristicsWaitMs(), 0u);
}

// The stop stands until the shell clears it for the next solve; the waits of
// the heuristics requests add up.
TEST(UserCommands, EachCommandIsWrittenAndReadThroughItsOperation)
{
    TUserCommands commands;
    commands.RequestStop();
    commands.RequestStop();
    EXPECT_TRUE(commands.IsStopRequested());
    commands.ClearStop();
    EXPECT_FALSE(commands.IsStopRequested());

    commands.CancelSolve();
    EXPECT_TRUE(commands.IsSolveCancelled());

    commands.SetHeuristicsDialogOpen(true);
    EXPECT_TRUE(commands.IsHeuristicsDialogOpen());
    commands.SetHeuristicsDialogOpen(false);
    EXPECT_FALSE(commands.IsHeuristicsDialogOpen());

    commands.AddHeuristicsWait(1200);
    commands.AddHeuristicsWait(300);
    EXPECT_EQ(commands.HeuristicsWaitMs(), 1500u);
}

// A record that replaces another takes its stop as it stands, set or clear.
TEST(UserCommands, TheStopIsTakenFromAnotherRecordAsItStands)
{
    TUserCommands earlier;
    TUserCommands later;
    earlier.RequestStop();
    later.TakeStopFrom(earlier);
    EXPECT_TRUE(later.IsStopRequested());
    earlier.ClearStop();
    later.TakeStopFrom(earlier);
    EXPECT_FALSE(later.IsStopRequested());
}

// The window stops while a solve's thread polls: both go through the record's
// atomic operations (the thread sanitizer run checks that nothing races).
TEST(UserCommands, AStopWrittenOnOneThreadIsSeenOnAnother)
{
    TSolveRun run;
    std::thread poller([&run] {
        while (!run.m_userCommands.IsStopRequested())
            std::this_thread::yield();
    });
    run.m_userCommands.RequestStop();
    poller.join();
    EXPECT_TRUE(run.m_userCommands.IsStopRequested());
}

} // namespace
