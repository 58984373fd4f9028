// The later solves that change the displayed position are admitted one kind
// at a time: a defence search and a solve from a position never overlap, and
// neither starts while a found move is shown (not the key a solve shows at its
// end, which holds the board alone) or the window paints. The
// threads here also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "app/solve_control.h"
#include "app/solve_thread_services.h"

namespace {

using namespace std::chrono_literals;

class DisplayedPositionLeaseTest : public ::testing::Test {
protected:
    void SetUp() override { m_before = InstallSolveShared(&m_shared); }
    void TearDown() override { InstallSolveShared(m_before); }

    static TCountedSolve Counted(TLaterSolveKind kind)
    {
        return kind == TLaterSolveKind::DefenceSearch ? TCountedSolve::DefenceSearch : TCountedSolve::FromPosition;
    }

    TSolveSharedState m_shared;
    TSolveSharedState* m_before = nullptr;
};

TEST_F(DisplayedPositionLeaseTest, TheTwoKindsNeverHoldALeaseAtOnce)
{
    // Threads of both kinds enter at once again and again while moves are
    // shown and paints come and go; while a lease is held, no solve of the
    // other kind may be counted.
    std::atomic<int> overlaps{0};
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const TLaterSolveKind kind = t % 2 == 0 ? TLaterSolveKind::DefenceSearch : TLaterSolveKind::FromPosition;
            const TCountedSolve other = Counted(t % 2 == 0 ? TLaterSolveKind::FromPosition : TLaterSolveKind::DefenceSearch);
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 1000; ++i) {
                const TDisplayedPositionLease lease(m_shared, kind);
                overlaps += m_shared.board.Running(other) != 0;
            }
        });
    std::thread board([&] {
        while (!go.load())
            std::this_thread::yield();
        while (!done.load()) {
            m_shared.board.EnterBoardAnimation();
            m_shared.board.MovePlayed();
            m_shared.board.LeaveBoardAnimation();
            m_shared.board.BeginPaint();
            m_shared.board.EndPaint();
        }
    });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    done = true;
    board.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(m_shared.board.Running(TCountedSolve::DefenceSearch), 0);
    EXPECT_EQ(m_shared.board.Running(TCountedSolve::FromPosition), 0);
    EXPECT_FALSE(m_shared.board.IsAnySolveOrShownMoveRunning());
}

TEST_F(DisplayedPositionLeaseTest, SolvesOfOneKindRunSideBySide)
{
    {
        const TDisplayedPositionLease first(m_shared, TLaterSolveKind::DefenceSearch);
        const TDisplayedPositionLease second(m_shared, TLaterSolveKind::DefenceSearch);
        EXPECT_EQ(m_shared.board.Running(TCountedSolve::DefenceSearch), 2);
        EXPECT_TRUE(m_shared.displayedProblemBusy.IsRaised()) << "the lease marks the problem busy";
        EXPECT_TRUE(m_shared.board.IsAnySolveOrShownMoveRunning());
    }
    EXPECT_EQ(m_shared.board.Running(TCountedSolve::DefenceSearch), 0);
    EXPECT_TRUE(m_shared.displayedProblemBusy.IsRaised()) << "the solve lowers the mark, not the lease";
}

// Each of these holds a lease of either kind back until it ends.
TEST_F(DisplayedPositionLeaseTest, AShownMoveAPaintOrASolveOfTheOtherKindHoldsTheLeaseBack)
{
    struct Case {
        const char* what;
        TLaterSolveKind kind;
        std::function<void(TSolveSharedState&)> begin, end;
    };
    const Case cases[] = {
        {"a shown move", TLaterSolveKind::FromPosition, [](TSolveSharedState& s) { s.board.EnterBoardAnimation(); },
         [](TSolveSharedState& s) { s.board.LeaveBoardAnimation(); }},
        {"the closing pause of a shown move", TLaterSolveKind::DefenceSearch,
         [](TSolveSharedState& s) {
             s.board.EnterBoardAnimation();
             s.board.MovePlayed();
         },
         [](TSolveSharedState& s) { s.board.LeaveBoardAnimation(); }},
        {"a paint", TLaterSolveKind::DefenceSearch, [](TSolveSharedState& s) { s.board.BeginPaint(); },
         [](TSolveSharedState& s) { s.board.EndPaint(); }},
        {"a defence search", TLaterSolveKind::FromPosition,
         [](TSolveSharedState& s) { s.board.AdmitLaterSolve(TLaterSolveKind::DefenceSearch); },
         [](TSolveSharedState& s) { s.board.LeaveLaterSolve(TLaterSolveKind::DefenceSearch); }},
        {"a solve from a position", TLaterSolveKind::DefenceSearch,
         [](TSolveSharedState& s) { s.board.AdmitLaterSolve(TLaterSolveKind::FromPosition); },
         [](TSolveSharedState& s) { s.board.LeaveLaterSolve(TLaterSolveKind::FromPosition); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.begin(m_shared);
        std::atomic<bool> admitted{false};
        std::thread solve([&] {
            const TDisplayedPositionLease lease(m_shared, c.kind);
            admitted = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(admitted.load()) << "the lease was taken meanwhile";
        c.end(m_shared);
        solve.join();
        EXPECT_TRUE(admitted.load());
        EXPECT_EQ(m_shared.board.Running(Counted(c.kind)), 0);
    }
}

// The key that a solve shows at its end holds the board by its flag alone: a
// later solve of either kind is admitted while it stands, and nothing that
// waits for the solves' end counts it.
TEST_F(DisplayedPositionLeaseTest, TheKeyShownAtASolvesEndHoldsNoLeaseBack)
{
    m_shared.board.RaiseMoveFlag();
    EXPECT_TRUE(m_shared.board.IsMoveBeingPlayed());
    EXPECT_FALSE(m_shared.board.IsMoveShown());
    EXPECT_FALSE(m_shared.board.IsAnySolveOrShownMoveRunning());
    for (const TLaterSolveKind kind : {TLaterSolveKind::DefenceSearch, TLaterSolveKind::FromPosition}) {
        std::future<std::int64_t> admitted = std::async(std::launch::async, [&] {
            const TDisplayedPositionLease lease(m_shared, kind);
            return m_shared.board.Running(Counted(kind));
        });
        ASSERT_EQ(admitted.wait_for(5s), std::future_status::ready) << "the lease waits for the key";
        EXPECT_EQ(admitted.get(), 1);
    }
    m_shared.board.LowerMoveFlag();
    EXPECT_FALSE(m_shared.board.IsMoveBeingPlayed());
}

// A solve thread's wait for its report box sleeps until the box is closed or
// the solve generation moves on: it has looked once when it starts and once
// more at that event, never in between, however long the box stays open.
TEST(ReportBoxWait, LooksAgainOnlyAtTheBoxsCloseOrTheGenerationsAdvance)
{
    enum class TEnd { BoxClosed, GenerationAdvanced };
    for (const TEnd end : {TEnd::BoxClosed, TEnd::GenerationAdvanced}) {
        SCOPED_TRACE(end == TEnd::BoxClosed ? "the box's close" : "the generation's advance");
        TSolveGeneration solves;
        const std::uint32_t generation = solves.Current();
        auto wait = std::make_shared<TReportBoxWait>(solves);
        std::atomic<int> looks{0};
        std::atomic<bool> ended{false};
        std::thread waiter([&] {
            wait->Wait([&] {
                ++looks;
                return !solves.IsCurrent(generation);
            });
            ended = true;
        });
        while (looks.load() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(400ms);
        EXPECT_FALSE(ended.load()) << "the wait ended before the box's end";
        EXPECT_EQ(looks.load(), 1) << "the wait looked again while nothing happened";
        if (end == TEnd::BoxClosed)
            wait->Close();
        else
            solves.Advance();
        waiter.join();
        EXPECT_TRUE(ended.load());
    }
}

// An advance before the wait begins loses nothing: the wait sees it at its
// first look; advances while waits are made, closed and let go harm none.
TEST(ReportBoxWait, AnAdvanceBeforeTheWaitOrAfterItsEndIsHarmless)
{
    TSolveGeneration solves;
    const std::uint32_t generation = solves.Current();
    {
        auto wait = std::make_shared<TReportBoxWait>(solves);
        solves.Advance();
        wait->Wait([&] { return !solves.IsCurrent(generation); });
    }
    std::atomic<bool> go{false};
    std::thread advances([&] {
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < 2000; ++i)
            solves.Advance();
    });
    go = true;
    for (int i = 0; i < 2000; ++i) {
        auto wait = std::make_shared<TReportBoxWait>(solves);
        wait->Close();
        wait->Wait([] { return false; });
    }
    advances.join();
    EXPECT_EQ(solves.Current(), generation + 2001);
}

// Solve threads mark, check and end their problems at once; the sets stay
// whole and a stop asked for stays asked until the problem's solve ends.
TEST(PendingProblems, StayConsistentUnderSolveThreads)
{
    TPendingProblems pending;
    constexpr int kThreads = 4;
    constexpr int kRounds = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pending, t] {
            for (int i = 0; i < kRounds; ++i) {
                const std::int32_t number = 1000 * t + i;
                pending.Mark(number, true);
                EXPECT_TRUE(pending.Check(number, i % 2 == 0));
                EXPECT_EQ(pending.IsStopRequested(number), i % 2 == 0);
                if (i % 4 != 0)
                    pending.Mark(number, false);
                (void)pending.Count();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(pending.Count(), static_cast<std::size_t>(kThreads * kRounds / 4));
    EXPECT_EQ(pending.StopRequested().size(), static_cast<std::size_t>(kThreads * kRounds / 4));
    pending.Erase(0);
    EXPECT_FALSE(pending.Check(0, false));
    EXPECT_TRUE(pending.IsStopRequested(0)) << "erased from the pending set only";
    pending.Clear();
    EXPECT_FALSE(pending.IsAnyPending());
}

} // namespace

namespace {

// The busy icons through two jobs, one of them paused: the first job start
// shows the large busy icon (the notification area too) and starts the
// animation, whose frames the timer's ticks show on the small icon and the
// notification area; a second job, or one of two pausing, changes nothing;
// when the last running job ends, a paused one leaves the paused pair (the
// animation's second frame small), and when the paused job resumes the
// animation goes on from the frame where it stopped; the last end shows the
// idle pair.
TEST(BusyIcons, FollowTheFirstJobStartAndTheLastRunningJobsEnd)
{
    enum class TStep { Start, End, Pause, Resume, Tick };
    struct Case {
        TStep step;
        int large, small, tray;
        bool animating;
    };
    constexpr int kIdle = res::ICON_MAIN, kSmall = res::ICON_SMALL, kBusy = res::ICON_LARGE_BUSY,
                  kPaused = res::ICON_LARGE_PAUSED, kFrame = res::ICON_BUSY_FIRST;
    const Case cases[] = {
        {TStep::Start, kBusy, kSmall, kBusy, true},     {TStep::Tick, kBusy, kFrame, kFrame, true},
        {TStep::Tick, kBusy, kFrame + 1, kFrame + 1, true}, {TStep::Start, kBusy, kFrame + 1, kFrame + 1, true},
        {TStep::Pause, kBusy, kFrame + 1, kFrame + 1, true}, {TStep::Tick, kBusy, kFrame + 2, kFrame + 2, true},
        {TStep::End, kPaused, kFrame + 1, kFrame + 1, false}, {TStep::Tick, kPaused, kFrame + 1, kFrame + 1, false},
        {TStep::Resume, kBusy, kFrame + 1, kBusy, true},  {TStep::Tick, kBusy, kFrame + 3, kFrame + 3, true},
        {TStep::End, kIdle, kSmall, kSmall, false},
    };
    TBusyJobs jobs;
    const TBusyIcons rest = jobs.Icons();
    EXPECT_EQ(rest.large, kIdle);
    EXPECT_EQ(rest.small, kSmall);
    EXPECT_FALSE(rest.animating);
    int k = 0;
    for (const Case& c : cases) {
        switch (c.step) {
        case TStep::Start: jobs.Note(TBusyEvent::JobStarts); break;
        case TStep::End: jobs.Note(TBusyEvent::JobEnds); break;
        case TStep::Pause: jobs.Note(TBusyEvent::JobPauses); break;
        case TStep::Resume: jobs.Note(TBusyEvent::PausedJobResumes); break;
        case TStep::Tick: EXPECT_EQ(jobs.AdvanceAnimation(), c.animating) << "step " << k; break;
        }
        const TBusyIcons icons = jobs.Icons();
        EXPECT_EQ(icons.large, c.large) << "step " << k;
        EXPECT_EQ(icons.small, c.small) << "step " << k;
        EXPECT_EQ(icons.tray, c.tray) << "step " << k;
        EXPECT_EQ(icons.animating, c.animating) << "step " << k;
        ++k;
    }
    EXPECT_EQ(jobs.Busy(), 0);
    EXPECT_EQ(jobs.Paused(), 0);
}

} // namespace

namespace {

// The animation runs through its eight frames and starts again at the first:
// tick i shows frame i modulo 8, on the small icon and the notification area,
// the large busy icon standing; a paused job beside the running one changes nothing.
TEST(BusyIcons, TheAnimationWrapsAfterItsEighthFrame)
{
    TBusyJobs jobs;
    jobs.Note(TBusyEvent::JobStarts);
    jobs.Note(TBusyEvent::JobStarts);
    jobs.Note(TBusyEvent::JobPauses);
    for (int tick = 0; tick < 2 * res::ICON_BUSY_COUNT + 2; ++tick) {
        ASSERT_TRUE(jobs.AdvanceAnimation()) << "tick " << tick;
        const TBusyIcons icons = jobs.Icons();
        const int frame = res::ICON_BUSY_FIRST + tick % 8;
        EXPECT_EQ(icons.small, frame) << "tick " << tick;
        EXPECT_EQ(icons.tray, frame) << "tick " << tick;
        EXPECT_EQ(icons.large, res::ICON_LARGE_BUSY) << "tick " << tick;
    }
    EXPECT_EQ(res::ICON_BUSY_FIRST, 311);
    EXPECT_EQ(res::ICON_BUSY_COUNT, 8);
}

} // namespace
