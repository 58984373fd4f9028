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

// The window reads the thread count set aside while the solve thread replaces
// the start position for another thread count (a plain position, then a
// multithreaded one whose count the engine forces): every read answers 0 or
// the count set aside, and the thread sanitizer sees no race on the position's
// owner. Two replacements: the retired positions all stay alive.
TEST(MultithreadedChessboard, TheSavedThreadCountIsReadWhileTheSolveReplacesTheStartPosition)
{
    TChessProblem problem;
    problem.RetireStartPosition();
    problem.m_byBoardThreads = 4;
    problem.CreateStartPosition(4, 8);
    problem.GetMultithreadedStartPosition()->ForceThreadCount(6);

    std::atomic<bool> bDone{false};
    std::atomic<int> reads{0};
    std::atomic<int> unexpected{0};
    std::thread window([&] {
        while (!bDone.load()) {
            const unsigned saved = problem.GetSavedThreadCount();
            if (saved != 0 && saved != 4)
                ++unexpected;
            ++reads;
        }
    });
    const auto waitForReads = [&] {
        const int seen = reads.load();
        while (reads.load() < seen + 100)
            std::this_thread::yield();
    };
    waitForReads();
    for (const BYTE threads : {1, 4}) {
        problem.RetireStartPosition();
        problem.m_byBoardThreads = threads;
        problem.CreateStartPosition(threads, 8);
        if (TMultithreadedChessboard* start = problem.GetMultithreadedStartPosition())
            start->ForceThreadCount(6);
        waitForReads();
    }
    bDone = true;
    window.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(problem.GetSavedThreadCount(), 4u);
}

} // namespace
