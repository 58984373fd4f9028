// The later solves that change the displayed position are admitted one kind
// at a time: a defence search and a solve from a position never overlap.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/solve_thread_services.h"

namespace {

class LaterSolvePassTest : public ::testing::Test {
protected:
    void SetUp() override { m_before = InstallSolveShared(&m_shared); }
    void TearDown() override { InstallSolveShared(m_before); }

    TSolveSharedState m_shared;
    TSolveSharedState* m_before = nullptr;
};

TEST_F(LaterSolvePassTest, TheTwoKindsNeverHoldAPassAtOnce)
{
    // Threads of both kinds enter at once again and again; while a pass is
    // held, no solve of the other kind may be counted.
    std::atomic<int> overlaps{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const TLaterSolveKind kind = t % 2 == 0 ? TLaterSolveKind::DefenceSearch : TLaterSolveKind::FromPosition;
            std::atomic<std::int64_t>& other =
                kind == TLaterSolveKind::DefenceSearch ? m_shared.fromPositionSolves : m_shared.defenceSearches;
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i) {
                const TLaterSolvePass pass(m_shared, kind);
                overlaps += other.load() != 0;
            }
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(m_shared.defenceSearches.load(), 0);
    EXPECT_EQ(m_shared.fromPositionSolves.load(), 0);
}

TEST_F(LaterSolvePassTest, SolvesOfOneKindRunSideBySideAndWaitForAShownMove)
{
    {
        const TLaterSolvePass first(m_shared, TLaterSolveKind::DefenceSearch);
        const TLaterSolvePass second(m_shared, TLaterSolveKind::DefenceSearch);
        EXPECT_EQ(m_shared.defenceSearches.load(), 2);
    }
    EXPECT_EQ(m_shared.defenceSearches.load(), 0);

    // A shown move holds the next solve back until it ends.
    m_shared.boardAnimationCounter = 1;
    std::atomic<bool> admitted{false};
    std::thread solve([&] {
        const TLaterSolvePass pass(m_shared, TLaterSolveKind::FromPosition);
        admitted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(admitted.load()) << "admitted while a move was shown";
    m_shared.boardAnimationCounter = 0;
    solve.join();
    EXPECT_TRUE(admitted.load());
}

} // namespace
