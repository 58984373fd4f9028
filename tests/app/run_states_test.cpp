// The runs that play moves on the board are paused and resumed in one step,
// so that a run the solve thread ends meanwhile stays ended; the peeked
// thread steps through the threads and back to all of them. The threads here
// also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/run_states.h"

namespace {

// Runs the two steps on two threads that start them at the same moment.
void RunTogether(const std::function<void()>& first, const std::function<void()>& second)
{
    std::atomic<int> ready{0};
    auto start = [&ready](const std::function<void()>& step) {
        ++ready;
        while (ready.load() != 2) {
        }
        step();
    };
    std::thread one(start, std::cref(first));
    std::thread two(start, std::cref(second));
    one.join();
    two.join();
}

// Puts the run in the state from outside, as its users do.
void Enter(TBoardPlayRun& run, TRunState state)
{
    run.End();
    if (state != TRunState::None)
        run.Start();
    if (state == TRunState::Paused) {
        ASSERT_TRUE(run.PauseIfActive());
    }
}

TEST(BoardPlayRunTest, APauseTakesOnlyAnActiveRunAndAResumeOnlyAPausedOne)
{
    struct Case {
        TRunState before;
        bool paused;
        TRunState afterPause;
        bool resumed;
        TRunState afterResume;
    };
    const Case cases[] = {
        {TRunState::None, false, TRunState::None, false, TRunState::None},
        {TRunState::Running, true, TRunState::Paused, false, TRunState::Running},
        {TRunState::Paused, true, TRunState::Paused, true, TRunState::Running},
    };
    for (const Case& c : cases) {
        TBoardPlayRun run;
        Enter(run, c.before);
        EXPECT_EQ(run.PauseIfActive(), c.paused) << static_cast<int>(c.before);
        EXPECT_EQ(run.State(), c.afterPause) << static_cast<int>(c.before);
        Enter(run, c.before);
        EXPECT_EQ(run.ResumeIfPaused(), c.resumed) << static_cast<int>(c.before);
        EXPECT_EQ(run.State(), c.afterResume) << static_cast<int>(c.before);
    }
}

TEST(BoardPlayRunTest, ARunEndedWhileAPauseOrResumeIsAskedStaysEnded)
{
    // The solve thread ends the run while the window pauses or resumes it:
    // whichever comes first, the run is over afterwards.
    for (const TRunState before : {TRunState::Running, TRunState::Paused}) {
        int stillActive = 0;
        for (int i = 0; i < 500; ++i) {
            TBoardPlayRun run;
            Enter(run, before);
            RunTogether([&run] { run.End(); },
                        [&run, before] {
                            if (before == TRunState::Running)
                                (void)run.PauseIfActive();
                            else
                                (void)run.ResumeIfPaused();
                        });
            stillActive += run.IsActive();
        }
        EXPECT_EQ(stillActive, 0) << static_cast<int>(before);
    }
}

// A paused presentation waits for its resume, its end or its stop request
// (told by a notify), and looks at its state again only when one comes.
TEST(BoardPlayRunTest, AWaitWhilePausedLooksAgainOnlyWhenTheRunChangesOrIsNotified)
{
    struct Case {
        const char* what;
        std::function<void(TBoardPlayRun&, std::atomic<bool>&)> end;
    };
    const Case cases[] = {
        {"the resume", [](TBoardPlayRun& run, std::atomic<bool>&) { EXPECT_TRUE(run.ResumeIfPaused()); }},
        {"the end", [](TBoardPlayRun& run, std::atomic<bool>&) { run.End(); }},
        {"the stop request",
         [](TBoardPlayRun& run, std::atomic<bool>& stop) {
             stop = true;
             run.Notify();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBoardPlayRun run;
        Enter(run, TRunState::Paused);
        std::atomic<bool> stop{false};
        std::atomic<int> looks{0};
        std::atomic<bool> ended{false};
        std::thread waiter([&] {
            run.WaitWhilePaused([&] {
                ++looks;
                return !stop.load();
            });
            ended = true;
        });
        while (looks.load() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ended.load()) << "the wait ended while the run stayed paused";
        // Looks 10 ms apart would have come 30 times or more; a wake for another value that shares
        // the wait's wake list (threads of the window tests that ran before) adds one now and then.
        EXPECT_LT(looks.load(), 10) << "the wait looked again while nothing happened";
        c.end(run, stop);
        waiter.join();
        EXPECT_TRUE(ended.load());
    }
}

TEST(PeekedThreadTest, StepsGoThroughTheThreadsAndBackToAll)
{
    struct Case {
        bool bUp;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {true, {1, 2, 3, TPeekedThread::kAllThreads, 1}},
        {false, {3, 2, 1, TPeekedThread::kAllThreads, 3}},
    };
    for (const Case& c : cases) {
        TPeekedThread peeked;
        EXPECT_FALSE(peeked.IsOneThreadPeeked());
        std::vector<int> visited;
        for (std::size_t i = 0; i < c.visited.size(); ++i) {
            peeked.Step(c.bUp, 3);
            visited.push_back(peeked.Index());
        }
        EXPECT_EQ(visited, c.visited) << c.bUp;
    }
}

TEST(PeekedThreadTest, AStepRacingASolvesPeekAllNeverLosesIt)
{
    // A click steps from thread 2 while a starting solve peeks at all threads:
    // the step is made from the index it replaces, so it ends on all (the
    // click came first) or on 1 (stepped from all), never on 3.
    for (int i = 0; i < 500; ++i) {
        TPeekedThread peeked;
        peeked.Step(false, 3);
        peeked.Step(false, 3);
        ASSERT_EQ(peeked.Index(), 2);
        RunTogether([&peeked] { peeked.PeekAll(); }, [&peeked] { peeked.Step(true, 3); });
        const int index = peeked.Index();
        EXPECT_TRUE(index == TPeekedThread::kAllThreads || index == 1) << index;
    }
}

TEST(RegressionRunTest, TheMirrorPassRunsOnlyWhileTheRunGoesOn)
{
    TRegressionRun run;
    run.SetMirrorPass(true);
    EXPECT_FALSE(run.IsMirrorPassRunning());
    run.Begin();
    EXPECT_TRUE(run.IsMirrorPassRunning());
    run.Stop();
    EXPECT_FALSE(run.IsMirrorPassRunning());
    EXPECT_TRUE(run.IsMirrorPass()) << "the pass under way is still the mirror pass";
}

TEST(RegressionRunTest, TheThreadPutsBackTheBusyMarkItFound)
{
    TRegressionRun run;
    for (const bool before : {false, true}) {
        if (before)
            (void)run.MarkThreadBusy();
        else
            run.RestoreThreadBusy(false);
        EXPECT_EQ(run.MarkThreadBusy(), before);
        EXPECT_TRUE(run.IsActiveOrThreadBusy());
        run.RestoreThreadBusy(before);
        EXPECT_EQ(run.IsThreadBusy(), before);
    }
}

// The start-up thread's wait for a paint sleeps until a paint ends or the
// close wakes it: it looks once when it starts and again only then.
TEST(PaintHandshakesTest, AWaitForAPaintLooksAgainOnlyAtAPaintsEndOrAWake)
{
    struct Case {
        const char* what;
        bool bFull;
        bool bByClose;
    };
    const Case cases[] = {{"a paint's end", false, false}, {"a complete paint's end", true, false}, {"the close", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPaintHandshakes paints;
        paints.ExpectPaint();
        paints.ExpectFullPaint();
        std::atomic<bool> closing{false};
        std::atomic<int> looks{0};
        std::atomic<bool> ended{false};
        std::thread waiter([&] {
            paints.WaitForPaints([&] {
                ++looks;
                return (c.bFull ? paints.HasFullPaintEnded() : paints.HasPaintEnded()) || closing.load();
            });
            ended = true;
        });
        while (looks.load() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ended.load()) << "the wait ended before the paint";
        // Looks 10 ms apart would have come 30 times or more; a wake for another value that shares
        // the wait's wake list adds one now and then.
        EXPECT_LT(looks.load(), 10) << "the wait looked again while nothing happened";
        if (c.bByClose) {
            closing = true;
            paints.WakePaintWaiters();
        } else if (c.bFull)
            paints.NoteFullPaintEnded();
        else
            paints.NotePaintEnded();
        waiter.join();
        EXPECT_TRUE(ended.load());
    }
}

} // namespace
