// The regression run beside the window's own edits of the problems it works on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/main_frame.h"
#include "app/regression_run.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "engine/runner/regression_log.h"
#include "open_collection_fixture.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

namespace {

using namespace std::chrono_literals;

std::string ReadLog()
{
    std::ifstream log(RegressionTestLogPath());
    return std::string(std::istreambuf_iterator<char>(log), {});
}

class RegressionRunBesideAnEdit : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        platform::SetProgramFolder(m_folder.Path()); // the run's log goes there
        ResetOpenCollectionState();
    }
    void TearDown() override
    {
        SolveShared().regression.Stop();
        ResetOpenCollectionState();
        platform::SetProgramFolder({});
    }

    support::TTempFolder m_folder{"tq_regression_edit"};
};

// An edit on the window's thread of a problem's description as the run starts beside it: the run reads
// the description only on the window's thread (the thread sanitizer reports a read on the run's thread
// otherwise) and writes back nothing over the edit.
TEST_F(RegressionRunBesideAnEdit, ADescriptionEditedAsTheRunStartsStays)
{
    if (ToolkitMissing())
        GTEST_SKIP() << "no display";
    TChessProblem* problem = AddProblemToOpenCollection(1);
    problem->m_description = L"Before the edit";
    // More men than the sample board of a requirement takes: the requirement fails, so the run
    // writes its line and goes on without navigating or solving.
    problem->m_requires = {std::string(64, 'Q')};
    std::atomic<bool> done{false};
    SolveShared().regression.Begin();
    std::thread run([&done] {
        RegressionTestRun(false, false);
        done = true;
    });
    problem->m_description = L"Edited on the window, while the run starts beside it";
    const bool ended = PumpUntil([&done] { return done.load(); }, std::chrono::seconds(30));
    if (!ended)
        run.detach(); // still waiting for the window's thread: nothing to join
    else
        run.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(problem->m_description, L"Edited on the window, while the run starts beside it");
    EXPECT_FALSE(SolveShared().regression.IsActive());
    std::ifstream log(RegressionTestLogPath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "Requires clause not satisfied\n");
}

// A tablebase requirement looks up the stored answer for the start position, which the window's paste,
// hand tool and undo may write whenever the problem is not being solved, as between the run's solves,
// and the options dialog the setting that asks for the tablebase. The run copies both on the window's
// thread: while the window writes them all along, the thread sanitizer finds no read on the run's thread.
TEST_F(RegressionRunBesideAnEdit, TheStartPositionOfATablebaseRequirementIsReadOnTheWindowsThread)
{
    if (ToolkitMissing())
        GTEST_SKIP() << "no display";
    // Three men and no stored answer in the test's own folder: the requirement is not met.
    TChessProblem* problem = AddProblemToOpenCollection(1, "k7/8/1K6/8/8/8/8/7R w - - 0 1", 1);
    problem->m_wOptions |= PO_REQUIRESSYZYGY;
    problem->m_shLichessLevelsOption = 1;
    std::atomic<bool> done{false};
    SolveShared().regression.Begin();
    std::thread run([&done] {
        RegressionTestRun(false, false);
        done = true;
    });
    // The window writes what it holds, unchanged, at each turn of its loop.
    volatile BYTE* corner = &problem->GetStartPosition()->m_aBoard[63];
    volatile std::int16_t* levels = &EditSettings().lichessLevels;
    const bool ended = PumpUntil(
        [&] {
            *corner = *corner;
            *levels = *levels;
            return done.load();
        },
        30s);
    if (!ended)
        run.detach(); // still waiting for the window's thread: nothing to join
    else
        run.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ReadLog(), "RequiresSyzygy not satisfied\n");
}

// A direct mate in five with the one key h6-h7 (found by an independent solver, tests/fixtures/deepmates.tsv),
// stored as the main variant and not as the answer: the solve compares its key with the variant's first
// move. The solve lasts long enough for the window's commands to reach it while it runs.
constexpr const char* kMateInFive = "UTF-8\n\n1 #5\n//!VARIANTS\n//!{Main variant} h6-h7\n//!ENDVARIANTS\n"
                                    "{\n\tDescription: Before the edit\n\tFEN: 8/5k2/R3p2P/4p3/1N6/B4K2/8/6N1\n}\n";

class RegressionRunInTheWindow : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    RegressionRunInTheWindow() : TOnPrivateDisplay("tq_regression_window") {}
    void TearDown() override
    {
        if (!s_ready)
            return;
        SolveShared().regression.Stop();
        CloseDescriptionEditor(true);
        CloseShell(20s);
    }

    // The regression test command, the mirror question answered with Yes (bMirrors) or No.
    void StartRun(bool bMirrors)
    {
        m_answer = [bMirrors](const std::wstring& question, long) {
            if (question.find(L"Regression tests") == std::wstring::npos)
                return static_cast<int>(wxOK);
            return static_cast<int>(bMirrors ? wxYES : wxNO);
        };
        m_frame->RunCommand(res::CMD_REGRESSION_TEST);
    }
    static bool RunEnded()
    {
        return !SolveShared().regression.IsActiveOrThreadBusy() && RunningSolveThreadCount() == 0 &&
               !IsAnySolvePending();
    }

    wxUIActionSimulator m_simulator;
};

// The opening position asked for a mate in six: a search of about a second here, long enough for the
// edit, which the test checks is made while the problem is still being solved; the test then stops it.
constexpr const char* kLongSearch = "UTF-8\n\n1 #6\n{\n\tDescription: Before the edit\n"
                                    "\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n}\n";

// The user edits the description while the run solves the problem, then stops the run: the run gives
// nothing back over the edit.
TEST_F(RegressionRunInTheWindow, ADescriptionEditedWhileTheProblemIsSolvedStays)
{
    OpenShellOn(kLongSearch, "long.cp");
    ASSERT_FALSE(HasFatalFailure());
    StartRun(false);
    ASSERT_TRUE(Pump([] { return IsCurrentProblemPending(); }, 20s));
    m_frame->Raise();
    m_frame->RunCommand(res::CMD_EDIT_DESCRIPTION);
    ASSERT_TRUE(IsDescriptionEditorOpen());
    auto* edit = dynamic_cast<wxTextCtrl*>(m_frame->FindWindow(500));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(ClickInto(m_simulator, edit));
    m_simulator.Char(WXK_END);
    m_simulator.Text("Z");
    m_simulator.Char(WXK_RETURN);
    ASSERT_TRUE(Pump([] { return !IsDescriptionEditorOpen(); }, 2s));
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_EQ(problem->m_description, L"Before the editZ");
    ASSERT_TRUE(IsCurrentProblemPending()) << "the edit is made while the problem is solved";
    m_frame->RunCommand(res::CMD_STOP);
    ASSERT_TRUE(Pump(RunEnded, 60s));
    EXPECT_EQ(problem->m_description, L"Before the editZ");
}

// The mirror pass solves the mirrored position with the main variant mirrored from the solve's start: its
// key is checked against the variant's first move, a6-a7 in the mirror, and the solve may read the variant
// for its sort indications as it starts. The variant is given back afterwards.
TEST_F(RegressionRunInTheWindow, TheMirrorPassSolvesWithTheMainVariantMirroredFromItsStart)
{
    OpenShellOn(kMateInFive, "mate.cp");
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const auto firstMove = [problem] {
        const TProblemVariant* main = problem->FindMainVariant();
        return main == nullptr || main->GetMoves().empty() ? std::string() : main->GetMoves().front().m_text;
    };
    StartRun(true);
    // What the window finds stored as the main variant when it first sees the mirror pass's solve running.
    std::string seen;
    ASSERT_TRUE(Pump(
        [&] {
            if (seen.empty() && IsCurrentProblemPending() && SolveShared().regression.IsMirrorPass())
                seen = firstMove();
            return RunEnded();
        },
        120s));
    EXPECT_EQ(seen, "a6-a7");
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Test #1 M0 ok"), std::string::npos) << log;
    EXPECT_NE(log.find("Test #1 M1 ok"), std::string::npos) << log;
    EXPECT_EQ(firstMove(), "h6-h7");
    EXPECT_EQ(problem->m_description, L"Before the edit");
    EXPECT_FALSE(IsCurrentProblemModified());
}

} // namespace
