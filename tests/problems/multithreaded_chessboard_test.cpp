#include "problems/multithreaded_chessboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "problems/chess_problem.h"

namespace {

// The window reads the thread count set aside (the progress panel's thread
// cycling) while the solve thread forces another after an accepted proposal:
// every read sees a count that was written, and the thread sanitizer sees no race.
TEST(MultithreadedChessboard, TheSavedThreadCountIsReadWhileTheSolveForcesAnother)
{
    TChessProblem problem;
    problem.RetireStartPosition();
    problem.CreateStartPosition(4, 8);
    problem.m_byBoardThreads = 4;
    TMultithreadedChessboard* start = problem.GetMultithreadedStartPosition();
    ASSERT_NE(start, nullptr);

    std::atomic<bool> bDone{false};
    std::atomic<int> unexpected{0};
    std::thread window([&] {
        while (!bDone.load()) {
            const unsigned saved = problem.GetSavedThreadCount();
            if (saved != 0 && saved != 4 && saved != 6)
                ++unexpected;
        }
    });
    for (int i = 0; i < 2000; ++i)
        start->ForceThreadCount(i % 2 == 0 ? 6 : 4);
    bDone = true;
    window.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(start->m_nThreads, 4);
    EXPECT_EQ(problem.GetSavedThreadCount(), 6u);
}

} // namespace
