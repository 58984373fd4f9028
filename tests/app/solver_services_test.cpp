// The engine's questions during a solve reach the user as boxes of the
// shell, in the current language, and the answer goes back to the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/problem_clocks.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solver_services.h"
#include "app/ui_dispatch.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/solver_prompts.h"
#include "engine/runner/solve_settings.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "support/sanitizer_build.h"
#include "wx_test_app.h"

namespace {

class SolverPromptsTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        InstallSolverPrompts();
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long style) {
            m_texts.push_back(text);
            return (style & wxYES_NO) ? m_answer : wxOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler({});
        SetSolverPrompts({});
        SetEngineRestartCallback(nullptr);
        SetStartPositionReplacement(nullptr);
        SetLanguageId(1);
    }

    std::vector<std::wstring> m_texts;
    int m_answer = wxYES;
};

TEST_F(SolverPromptsTest, ThreadCountProposalIsAskedInTheCurrentLanguage)
{
    SetLanguageId(1);
    m_answer = wxNO;
    EXPECT_FALSE(AskAcceptThreadCount(6));
    m_answer = wxYES;
    SetLanguageId(0);
    EXPECT_TRUE(AskAcceptThreadCount(12));
    ASSERT_EQ(m_texts.size(), 2u);
    EXPECT_EQ(m_texts[0], L"Engine wants to force a different number of threads (6). Do you accept it?");
    EXPECT_EQ(m_texts[1], L"Silnik chce wymusić inną liczbę wątków (12). Czy akceptujesz?");
}

TEST_F(SolverPromptsTest, TheSolvesClockStandsWhileTheThreadCountQuestionIsOpen)
{
    TChessProblem problem;
    const std::uint64_t solve = NewSolveId();
    ResetProblemClock(solve, &problem);
    SetProblemClockRunning(solve, true);
    bool tickedDuringQuestion = true;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, long) {
        tickedDuringQuestion = ProblemClockTick(&problem);
        return wxYES;
    });
    {
        const TSolveThreadProblem solving(&problem);
        EXPECT_TRUE(AskAcceptThreadCount(6));
    }
    EXPECT_FALSE(tickedDuringQuestion);
    EXPECT_TRUE(ProblemClockTick(&problem)) << "the clock goes on after the answer";
    // The engine leaves the question's time out itself: it is not counted again as a stop.
    EXPECT_EQ(ProblemClockStoppedMs(solve), 0u);
    ForgetProblemClock(solve);
}

// The user's pause of the whole solve is what the clock leaves out of the solve's time; a
// dialog's stop is not in it (the engine leaves that out itself), and a pause still on counts up to now.
TEST_F(SolverPromptsTest, TheSolvesPausedTimeIsTheUsersPausesOnly)
{
    TChessProblem problem;
    const std::uint64_t solve = NewSolveId();
    ResetProblemClock(solve, &problem);
    SetProblemClockRunning(solve, true);
    const auto waitTicks = [](std::uint64_t ms) {
        const std::uint64_t from = platform::GetTickCount64();
        while (platform::GetTickCount64() - from < ms)
            platform::SleepMs(1);
    };
    const std::vector<std::uint64_t> dialogStopped = StopRunningProblemClocks(&problem);
    waitTicks(30);
    for (const std::uint64_t id : dialogStopped)
        SetProblemClockRunning(id, true);
    EXPECT_EQ(ProblemClockPausedMs(solve), 0u) << "a dialog's stop";
    SetProblemClocksRunning(&problem, false);
    waitTicks(30);
    EXPECT_GE(ProblemClockPausedMs(solve), 30u) << "a pause still on";
    SetProblemClocksRunning(&problem, true);
    const std::uint64_t paused = ProblemClockPausedMs(solve);
    EXPECT_GE(paused, 30u);
    waitTicks(10);
    EXPECT_EQ(ProblemClockPausedMs(solve), paused) << "the running clock adds no pause";
    ForgetProblemClock(solve);
    EXPECT_EQ(ProblemClockPausedMs(solve), 0u);
}

// An engine restart with another thread count shows the displayed problem's
// new start position: one callback for every solve, installed with the prompts.
TEST_F(SolverPromptsTest, TheEngineRestartCallbackIsTheDisplaysOwn)
{
    EXPECT_EQ(EngineRestartCallback(), &RestoreDisplayAfterEngineRestart);
}

// The engine's new start position for a forced thread count (an accepted
// proposal, an attempt of a regression run) is made on the window's thread,
// which reads the problem's start position, current position and thread count
// as plain fields. While that thread is busy with a task of its own, what it
// reads stays as it was and the solve's thread waits; once it serves the
// solve, the record is the one for the forced count, with the same squares.
// A count the record is built for already asks nothing of the window.
TEST_F(SolverPromptsTest, TheEnginesNewStartPositionIsMadeOnTheWindowsThread)
{
    if (ToolkitMissing())
        return;
    TChessProblem problem;
    problem.SetThreadCount(1);
    TChessboard* const before = problem.GetStartPosition();
    before->m_aBoard[4] = WHITE_KING;
    before->m_aBoard[60] = BLACK_KING;
    before->m_aBoard[3] = WHITE_QUEEN;
    std::atomic<bool> bPrepared{false};
    TChessboard* answered = nullptr;
    std::thread solve([&] {
        answered = PrepareSolveSettings(problem, 3);
        bPrepared.store(true);
    });
    // Ample time for the solve's thread to end the preparation, were it not waiting for the window.
    bool bChangedUnderTheWindow = false;
    const auto until = std::chrono::steady_clock::now() + sanitizerbuild::Scaled(std::chrono::milliseconds(300));
    while (!bChangedUnderTheWindow && std::chrono::steady_clock::now() < until) {
        bChangedUnderTheWindow = problem.GetStartPosition() != before || problem.GetCurrentPosition() != before ||
                                 problem.GetThreadCount() != 1;
        std::this_thread::yield();
    }
    EXPECT_FALSE(bChangedUnderTheWindow) << "replaced under the window's thread";
    EXPECT_FALSE(bPrepared.load()) << "the solve's thread did not wait for the window";
    EXPECT_TRUE(PumpUntil([&] { return bPrepared.load(); }));
    solve.join();
    const TMultithreadedChessboard* start = problem.GetMultithreadedStartPosition();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->m_nThreads, 3);
    EXPECT_EQ(problem.GetThreadCount(), 3);
    EXPECT_EQ(answered, problem.GetStartPosition());
    EXPECT_EQ(problem.GetCurrentPosition(), problem.GetStartPosition());
    EXPECT_EQ(start->m_aBoard[4], WHITE_KING);
    EXPECT_EQ(start->m_aBoard[60], BLACK_KING);
    EXPECT_EQ(start->m_aBoard[3], WHITE_QUEEN);

    bPrepared.store(false);
    std::thread again([&] {
        PrepareSolveSettings(problem, 3);
        bPrepared.store(true);
    });
    again.join();
    EXPECT_TRUE(bPrepared.load());
    EXPECT_EQ(problem.GetMultithreadedStartPosition(), start);
}

TEST_F(SolverPromptsTest, NoticeIsShownAsItIs)
{
    NotifySolver("Too many problems being solved at the same time.");
    ASSERT_EQ(m_texts.size(), 1u);
    EXPECT_EQ(m_texts[0], L"Too many problems being solved at the same time.");
}

TEST(SolverPrompts, WithoutAShellAProposalIsAccepted)
{
    SetSolverPrompts({});
    EXPECT_TRUE(AskAcceptThreadCount(8));
}

} // namespace
