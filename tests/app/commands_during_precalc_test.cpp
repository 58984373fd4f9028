// Commands given with real keys and the window's menu while a generation of
// precalculated data runs for another problem than the one shown: the
// generation's problem is pending as during a solve, so the regression tests
// say "Solving is pending." in a box and start nothing; a solve of the shown
// problem and a look at its type's data are refused with the status text
// (the run frees every loaded register, also one in use by them); Pause,
// Resume and Stop, from the menu or the start button, reach the generation
// only while its problem is shown. The regression
// tests say the same while another problem is solved, and the generation
// command marks its problem, installs its heuristics request and holds its
// type's data file before its questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/heuristics_request.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/precalc_commands.h"
#include "app/progress_callback.h"
#include "app/problem_clocks.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "engine/precalc/generation.h"
#include "engine/search/solve_run_services.h"
#include "registers/global/global_register.h"
#include "resources/ids.h"
#include "precalc_shell_fixture.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {

using namespace std::chrono_literals;
using sanitizerbuild::Scaled;

class CommandsDuringPrecalcTest : public TPrecalcShellTest<TOnPrivateDisplay<TShellWindowTest>> {
protected:
    CommandsDuringPrecalcTest() : TPrecalcShellTest("tq_cmds_precalc") {}

    // The window's own menu event, as choosing the item sends it.
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    bool IsMenuItemEnabled(int id)
    {
        RefreshMenuStateNow(m_frame->Menus());
        wxMenuItem* item = m_frame->Menus().menus.menuBar ? m_frame->Menus().menus.menuBar->FindItem(id) : nullptr;
        return item && item->IsEnabled();
    }
    // The item chosen as a user can choose it: only while the menu offers it; true when chosen.
    bool ChooseIfEnabled(int id)
    {
        if (!IsMenuItemEnabled(id))
            return false;
        ChooseMenuItem(id);
        return true;
    }
    // Presses the key until the condition holds; false after three tries.
    template <class F>
    bool PressUntil(int key, F&& done, int modifiers = wxMOD_NONE)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_simulator.Char(key, modifiers);
            if (Pump(done, Scaled(1500ms)))
                return true;
            m_frame->ReclaimKeyboardFocus();
        }
        return false;
    }
    static std::wstring Status() { return SolveShared().status.Message(); }

    // While the generation of problem 1 runs: Right arrow shows problem 2
    // (the question about the pending problem answered No, so it runs on),
    // then the regression commands and F5 are given there.
    void ActOnTheOtherProblem()
    {
        ASSERT_TRUE(IsPrecalcWorkRunning());
        ASSERT_TRUE(IsAnySolvePending()) << "the generation's problem is pending";
        ASSERT_TRUE(PressUntil(WXK_RIGHT, [] { return DisplayedProblem().currentProblemNumber.load() == 2; }));
        EXPECT_FALSE(IsCurrentProblemPending());
        for (const int command : {res::CMD_REGRESSION_TEST, res::CMD_QUICK_REGRESSION_TEST}) {
            SCOPED_TRACE(command);
            ASSERT_TRUE(IsPrecalcWorkRunning()) << "the generation ended before the command";
            EXPECT_TRUE(IsMenuItemEnabled(command)) << "the shown problem is not pending";
            m_boxes.clear();
            m_boxCaptions.clear();
            SetStatusText(L"");
            ChooseMenuItem(command);
            ASSERT_EQ(m_boxes.size(), 1u) << "status: " << wxString(Status()).ToStdString();
            EXPECT_EQ(m_boxes[0], L"Solving is pending.");
            EXPECT_EQ(m_boxCaptions[0], L"Information");
            EXPECT_FALSE(SolveShared().regression.IsActiveOrThreadBusy());
            EXPECT_EQ(RunningSolveThreadCount(), 0u);
        }
        // F5 on the problem shown: no solve beside the generation, and the status text says why.
        m_boxes.clear();
        SetStatusText(L"");
        ASSERT_TRUE(IsPrecalcWorkRunning());
        ASSERT_TRUE(PressUntil(WXK_F5, [] { return !Status().empty(); }));
        EXPECT_EQ(Status(), L"A generation or verification of precalculated data is running");
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_FALSE(IsCurrentProblemPending());
        EXPECT_EQ(RunningSolveThreadCount(), 0u);
        // Ctrl+I, the stored value of the position shown, is refused the same way.
        SetStatusText(L"");
        ASSERT_TRUE(IsPrecalcWorkRunning());
        ASSERT_TRUE(PressUntil('I', [] { return !Status().empty(); }, wxMOD_CONTROL));
        EXPECT_EQ(Status(), L"A generation or verification of precalculated data is running");
        EXPECT_TRUE(m_boxes.empty());
    }

    wxUIActionSimulator m_simulator;
};

TEST_F(CommandsDuringPrecalcTest, WhileAnotherProblemsGenerationRunsTheRegressionTestsSaySolvingIsPendingAndASolveIsRefused)
{
    // King and queen against king and queen: a few seconds of work after the queen's type.
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 6Q1/8/8/8/8/2k5/7q/K7\n}\n\n"
                "2 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n",
                "two.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"Search for mate pending.", 0) == 0)
            return static_cast<int>(wxNO);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    // The acts come from the window's event handling once the generation has begun, whether the
    // command returns at once or serves the window until the generation ends.
    bool bActed = false;
    m_frame->CallAfter([this, &bActed] {
        bActed = true;
        // Held by its problem's pause, the generation sends no progress report, which would take the
        // status text the refusals below are read from.
        ChooseMenuItem(res::CMD_PAUSE);
        ActOnTheOtherProblem();
        // The generation is stopped on its own problem.
        ASSERT_TRUE(PressUntil(WXK_LEFT, [] { return DisplayedProblem().currentProblemNumber.load() == 1; }));
        ChooseMenuItem(res::CMD_STOP);
    });
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(Pump([&bActed] { return bActed; }, Scaled(120s)));
    EXPECT_TRUE(Pump([] { return !IsPrecalcWorkRunning(); }, Scaled(120s)));
    EXPECT_FALSE(SolveShared().regression.IsActiveOrThreadBusy());
}

// Pause, Resume and Stop reach a generation through its problem's scheduler state, as they reach
// a solve: given while another problem is shown they neither hold, let go nor end the generation
// (the menu does not offer them there), so that its problem's pause, clock and busy job stay in
// step with it, and every job count is back to 0 at the end.
TEST_F(CommandsDuringPrecalcTest, PauseAndResumeHoldAndLetGoAGenerationOnlyWhileItsProblemIsShown)
{
    struct TCase {
        const char* name;
        int pauseOn;  // the problem shown when Pause is chosen
        int resumeOn; // the problem shown when Resume (or Stop) is chosen first
        bool bStopThere = false;
    };
    const TCase cases[] = {
        {"paused on the other problem, resumed on the generation's", 2, 1},
        {"paused on the generation's problem, resumed on the other", 1, 2},
        {"paused on the generation's problem, stopped on the other, resumed on its own", 1, 2, true},
    };
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 6Q1/8/8/8/8/2k5/7q/K7\n}\n\n"
                "2 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n",
                "two.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"Search for mate pending.", 0) == 0)
            return static_cast<int>(wxNO);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    const auto show = [this](int number) {
        const int key = number > DisplayedProblem().currentProblemNumber.load() ? WXK_RIGHT : WXK_LEFT;
        return DisplayedProblem().currentProblemNumber.load() == number ||
               PressUntil(key, [number] { return DisplayedProblem().currentProblemNumber.load() == number; });
    };
    // The last level the generation saved (0 before the first).
    const std::filesystem::path levelFile = m_dir / "Precalc" / "Qq_.precalc.iter";
    const auto SavedLevel = [levelFile] {
        std::ifstream in(levelFile, std::ios::binary);
        unsigned char bytes[4] = {};
        return in.read(reinterpret_cast<char*>(bytes), 4) ? bytes[0] | bytes[1] << 8 : 0;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(show(1));
        bool bActed = false;
        bool bResumedOnItsOwn = false;
        m_frame->CallAfter([&] {
            bActed = true;
            ASSERT_TRUE(IsPrecalcWorkRunning());
            ASSERT_TRUE(show(c.pauseOn));
            const bool bItsProblem = c.pauseOn == 1;
            EXPECT_EQ(ChooseIfEnabled(res::CMD_PAUSE), bItsProblem);
            EXPECT_EQ(IsPrecalcWorkPaused(), bItsProblem);
            ASSERT_TRUE(show(c.resumeOn));
            if (c.bStopThere) {
                // Stop is offered only for the problem being solved; its command, given here
                // all the same, leaves the generation's problem paused, and the generation goes on
                // to its end once resumed there.
                EXPECT_FALSE(IsMenuItemEnabled(res::CMD_STOP));
                ChooseMenuItem(res::CMD_STOP);
                EXPECT_TRUE(IsPrecalcWorkPaused());
                ASSERT_TRUE(show(1));
                EXPECT_TRUE(ChooseIfEnabled(res::CMD_RESUME));
                EXPECT_FALSE(IsPrecalcWorkPaused());
                bResumedOnItsOwn = true;
                return;
            }
            EXPECT_FALSE(ChooseIfEnabled(res::CMD_RESUME)) << "nothing of the problem shown is paused";
            EXPECT_EQ(IsPrecalcWorkPaused(), bItsProblem) << "a resume elsewhere lets nothing go";
            ASSERT_TRUE(show(1));
            EXPECT_EQ(ChooseIfEnabled(res::CMD_RESUME), bItsProblem);
            EXPECT_FALSE(IsPrecalcWorkPaused());
            ChooseMenuItem(res::CMD_STOP);
        });
        // Resumed on its own problem after the stop given on the other, the generation saves a
        // further level; it is stopped on its own problem then.
        const int levelBefore = SavedLevel();
        bool bStoppedAfterALevel = false;
        std::optional<TRepeatedStep> stopAfterALevel;
        if (c.bStopThere)
            stopAfterALevel.emplace([&] {
                if (!bResumedOnItsOwn || !IsPrecalcWorkRunning() || SavedLevel() <= levelBefore)
                    return false;
                bStoppedAfterALevel = true;
                ChooseMenuItem(res::CMD_STOP);
                return true;
            });
        ChooseMenuItem(res::CMD_PRECALCULATE);
        ASSERT_TRUE(Pump([&bActed] { return bActed; }, Scaled(120s)));
        if (!c.bStopThere)
            ChooseMenuItem(res::CMD_STOP);
        ASSERT_TRUE(Pump([] { return !IsPrecalcWorkRunning(); }, Scaled(120s)));
        if (c.bStopThere) {
            EXPECT_TRUE(bStoppedAfterALevel) << "the stop given on the other problem ended the generation";
        }
        EXPECT_TRUE(Pump([] { return SolveShared().jobs.Busy() == 0 && SolveShared().jobs.Paused() == 0; },
                         Scaled(5s)))
            << "busy " << SolveShared().jobs.Busy() << ", paused " << SolveShared().jobs.Paused();
        EXPECT_FALSE(IsAnySolvePending());
    }
}

// The start button, clicked for real, holds, lets go and stops a generation of the problem shown as
// it does a solve, through the problem's scheduler state: the right button pauses it, the left one
// right of the stop corner resumes it, and the stop corner of a paused run ends it as cancelled.
TEST_F(CommandsDuringPrecalcTest, TheStartButtonPausesResumesAndStopsAGenerationOfItsProblem)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 6Q1/8/8/8/8/2k5/7q/K7\n}\n", "qq.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxYES : wxOK; };
    const auto click = [this](int x, int button) {
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(x, 482)));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(button);
    };
    const int busyBefore = SolveShared().jobs.Busy();
    const int pausedBefore = SolveShared().jobs.Paused();
    bool bActed = false;
    m_frame->CallAfter([&] {
        bActed = true;
        ASSERT_TRUE(IsPrecalcWorkRunning());
        click(35, wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(Pump([] { return IsPrecalcWorkPaused(); }, Scaled(2s))) << "the right button pauses it";
        EXPECT_EQ(SolveShared().jobs.Paused(), pausedBefore + 1);
        click(35, wxMOUSE_BTN_LEFT);
        EXPECT_TRUE(Pump([] { return !IsPrecalcWorkPaused(); }, Scaled(2s))) << "the left button resumes it";
        EXPECT_TRUE(IsPrecalcWorkRunning());
        click(35, wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(Pump([] { return IsPrecalcWorkPaused(); }, Scaled(2s)));
        click(8, wxMOUSE_BTN_LEFT);
        EXPECT_TRUE(Pump([problem] { return problem->Run().m_schedulerState.State() == SCHEDULER_STOP; }, Scaled(2s)))
            << "the stop corner stops it";
    });
    SetStatusText(L"");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(bActed);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(Pump([] { return Status() == L"Cancelled"; }, Scaled(5s))) << wxString(Status()).ToStdString();
    EXPECT_TRUE(std::none_of(m_boxes.begin(), m_boxes.end(), [](const std::wstring& box) { return box == L"Success"; }));
    EXPECT_TRUE(Pump([&] { return SolveShared().jobs.Busy() == busyBefore && SolveShared().jobs.Paused() == pausedBefore; },
                     Scaled(5s)))
        << "busy " << SolveShared().jobs.Busy() << ", paused " << SolveShared().jobs.Paused();
    EXPECT_FALSE(IsAnySolvePending());
}

// Skip first move, offered while the problem shown is being solved, asks its solve to reorder the
// analysis; a generation, which has no first moves, serves no such request and is held by it as by a
// pause. Resume is offered only for a pause, so the generation goes on after a Pause and a Resume,
// and the stop ends it; every job count is back where it was.
TEST_F(CommandsDuringPrecalcTest, SkipFirstMoveHoldsAGenerationUntilAPauseAndResumeOrAStop)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 6Q1/8/8/8/8/2k5/7q/K7\n}\n", "qq.cp");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxYES : wxOK; };
    const int busyBefore = SolveShared().jobs.Busy();
    const int pausedBefore = SolveShared().jobs.Paused();
    bool bActed = false;
    m_frame->CallAfter([&] {
        bActed = true;
        ASSERT_TRUE(IsPrecalcWorkRunning());
        EXPECT_TRUE(ChooseIfEnabled(res::CMD_SKIP_FIRST_MOVE));
        EXPECT_EQ(problem->Run().m_schedulerState.State(), SCHEDULER_REORDER);
        EXPECT_TRUE(IsPrecalcWorkPaused()) << "the reorder request holds the generation";
        EXPECT_FALSE(IsMenuItemEnabled(res::CMD_RESUME)) << "nothing is paused";
        EXPECT_EQ(SolveShared().jobs.Paused(), pausedBefore);
        EXPECT_TRUE(ChooseIfEnabled(res::CMD_PAUSE));
        EXPECT_EQ(SolveShared().jobs.Paused(), pausedBefore + 1);
        EXPECT_TRUE(ChooseIfEnabled(res::CMD_RESUME));
        EXPECT_FALSE(IsPrecalcWorkPaused()) << "the resume lets it go on";
        EXPECT_TRUE(IsPrecalcWorkRunning());
        EXPECT_TRUE(ChooseIfEnabled(res::CMD_SKIP_FIRST_MOVE));
        EXPECT_TRUE(IsPrecalcWorkPaused());
        EXPECT_TRUE(ChooseIfEnabled(res::CMD_STOP));
    });
    SetStatusText(L"");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(bActed);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(Pump([] { return Status() == L"Cancelled"; }, Scaled(5s))) << wxString(Status()).ToStdString();
    EXPECT_TRUE(Pump([&] { return SolveShared().jobs.Busy() == busyBefore && SolveShared().jobs.Paused() == pausedBefore; },
                     Scaled(5s)))
        << "busy " << SolveShared().jobs.Busy() << ", paused " << SolveShared().jobs.Paused();
    EXPECT_FALSE(IsAnySolvePending());
}

// The same box while a solve of another problem runs, and no regression test starts.
TEST_F(CommandsDuringPrecalcTest, WhileAnotherProblemIsSolvedTheRegressionTestsSaySolvingIsPending)
{
    // The opening asked as a mate in sixteen: minutes in the solve's root preparation.
    OpenShellOn("UTF-8\n\n1 #16\n{\n\tFEN: r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R\n}\n\n"
                "2 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n",
                "two.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"Search for mate pending.", 0) == 0)
            return static_cast<int>(wxNO);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    ASSERT_TRUE(PressUntil(WXK_F5, [] { return IsCurrentProblemPending(); }));
    ASSERT_TRUE(PressUntil(WXK_RIGHT, [] { return DisplayedProblem().currentProblemNumber.load() == 2; }));
    for (const int command : {res::CMD_REGRESSION_TEST, res::CMD_QUICK_REGRESSION_TEST}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(IsAnySolvePending()) << "the solve of problem 1 ended before the command";
        EXPECT_TRUE(IsMenuItemEnabled(command));
        m_boxes.clear();
        ChooseMenuItem(command);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], L"Solving is pending.");
        EXPECT_FALSE(SolveShared().regression.IsActiveOrThreadBusy());
    }
    StopAllSolves();
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0; }, Scaled(20s)));
}

// The generation command marks its problem as a solve's (pending, a busy job, its clock) before
// it asks about the settings that slow it down; a No to a question ends the marks.
TEST_F(CommandsDuringPrecalcTest, TheGenerationCommandMarksItsProblemBeforeItsQuestions)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_FALSE(HasFatalFailure());
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EditSettings().useDataPackedForRandomAccess = 1;
    const int busyBefore = SolveShared().jobs.Busy();
    for (const int answer : {wxYES, wxNO}) {
        SCOPED_TRACE(answer == wxYES ? "Yes" : "No");
        std::vector<std::wstring> markedAt;
        m_answer = [&](const std::wstring& text, long style) {
            if (IsCurrentProblemPending() && SolveShared().jobs.Busy() == busyBefore + 1 &&
                ProblemClockSeconds(problem) >= 0)
                markedAt.push_back(text.substr(0, 20));
            if (text.rfind(L"Option to use compressed data", 0) == 0)
                return answer;
            return (style & wxYES_NO) ? wxYES : wxOK;
        };
        m_boxes.clear();
        SetStatusText(L"");
        ChooseMenuItem(res::CMD_PRECALCULATE);
        ASSERT_TRUE(Pump([] { return !IsPrecalcWorkRunning(); }, Scaled(120s)));
        ASSERT_FALSE(m_boxes.empty());
        EXPECT_EQ(m_boxes.front().substr(0, 20), L"Option to use compre");
        ASSERT_FALSE(markedAt.empty());
        EXPECT_EQ(markedAt.front(), L"Option to use compre");
        if (answer == wxNO) {
            EXPECT_EQ(Status(), L"Cancelled");
            EXPECT_EQ(ProblemClockSeconds(problem), -1);
        } else {
            EXPECT_TRUE(Pump([this] { return !m_boxes.empty() && m_boxes.back() == L"Success"; }, Scaled(5s)));
        }
        EXPECT_FALSE(IsAnySolvePending());
        EXPECT_EQ(SolveShared().jobs.Busy(), busyBefore);
    }
}

// Before its questions the generation command also installs the heuristics request on its problem,
// leaves the engine without the panel's progress callback and holds its type's data file as in use;
// a No to a question gives the file back and leaves the callbacks so.
TEST_F(CommandsDuringPrecalcTest, TheGenerationCommandAsksHeuristicsLikeASolveAndHoldsItsTypesFileBeforeItsQuestions)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EditSettings().useDataPackedForRandomAccess = 1;
    problem->StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{}));
    InstallShellProgressCallback(); // as a solve before left it
    ASSERT_FALSE(TGlobalRegisterManager::Instance().HasToolUsers());
    bool bAsked = false;
    bool bHeldAtQuestion = false;
    bool bCallbacksAtQuestion = false;
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(L"Option to use compressed data", 0) == 0 && !bAsked) {
            bAsked = true;
            bHeldAtQuestion = TGlobalRegisterManager::Instance().HasToolUsers();
            bCallbacksAtQuestion = problem->Run().Mode().m_pfnAskHeuristics == &AskHeuristicsDuringSolve &&
                                   g_pfnProgressCallback.load() == nullptr;
            return static_cast<int>(wxNO);
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(Pump([] { return !IsPrecalcWorkRunning(); }, Scaled(120s)));
    ASSERT_TRUE(bAsked);
    EXPECT_TRUE(bHeldAtQuestion) << "the type's file is in use from before the questions";
    EXPECT_TRUE(bCallbacksAtQuestion);
    EXPECT_EQ(Status(), L"Cancelled");
    EXPECT_FALSE(TGlobalRegisterManager::Instance().HasToolUsers()) << "a No gives the file back";
    EXPECT_EQ(problem->Run().Mode().m_pfnAskHeuristics, &AskHeuristicsDuringSolve);
}

} // namespace
