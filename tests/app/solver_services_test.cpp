// The engine's questions during a solve reach the user as boxes of the
// shell, in the current language, and the answer goes back to the engine.
#include <gtest/gtest.h>

#include <string>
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
#include "platform/ticks.h"
#include "problems/chess_problem.h"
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
