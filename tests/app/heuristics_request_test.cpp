// The heuristics request of a solve thread: the dialog is shown on the UI thread while the
// solve waits, the settings accepted once serve every later request of the run, and Cancel
// answers 2 with the position unchanged.
#include "app/heuristics_request.h"

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/displayed_problem.h"
#include "app/heuristics_dialog.h"
#include "app/problem_clocks.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "resources/ids.h"
#include "wx_test_app.h"

namespace {

constexpr const char* kProblemText = "UTF-8\n\n7 #2\n{\n\tFEN: r3kB2/8/1N3K2/8/8/7b/1p6/RQN4n\n}\n";

class HeuristicsRequestTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        LoadProblemText(kProblemText, L"test.cp", problems);
        problem = problems.at(7);
        position = problem->GetStartPosition();
        context = std::make_unique<TSearchContext>(position);
        position->m_pSearchContext = context.get();
        position->m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
        SolveShared().solveRunHeuristics.Forget();
        wxTheApp->Bind(wxEVT_IDLE, &HeuristicsRequestTest::AnswerOpenDialog, this);
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        wxTheApp->Unbind(wxEVT_IDLE, &HeuristicsRequestTest::AnswerOpenDialog, this);
        SolveShared().solveRunHeuristics.Forget();
        position->m_pSearchContext = nullptr;
        for (auto& [number, p] : problems)
            delete p;
    }

    // Plays the user: in the dialog the solve thread opened, choose "Save queen/rook" and press
    // the button of the test.
    void AnswerOpenDialog(wxIdleEvent& event)
    {
        event.Skip();
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<THeuristicsDialog*>(window);
            if (dialog == nullptr || !dialog->IsModal() || dialog->GetReturnCode() != 0)
                continue;
            ++dialogsShown;
            if (play) {
                play(*dialog);
                continue;
            }
            dialog->Check(res::HD_SAVE_QUEEN_ROOK)->SetValue(true);
            wxCommandEvent press(wxEVT_BUTTON, button);
            press.SetEventObject(dialog->FindWindow(button));
            dialog->ProcessWindowEvent(press);
        }
        event.RequestMore();
    }

    // Asks from a solve thread of its own while the UI thread runs its loop.
    std::int64_t AskFromSolveThread()
    {
        std::atomic<bool> done{false};
        std::int64_t answer = 0;
        std::thread solve([&] {
            TMove moves[1] = {};
            answer = AskHeuristicsDuringSolve(position, 0, moves);
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, std::chrono::seconds(10)));
        solve.join();
        return answer;
    }

    std::map<std::int32_t, TChessProblem*> problems;
    TChessProblem* problem = nullptr;
    TChessboard* position = nullptr;
    std::unique_ptr<TSearchContext> context;
    int button = wxID_OK;
    int dialogsShown = 0;
    // When set, plays the user in the open dialog instead of the fixed answer.
    std::function<void(THeuristicsDialog&)> play;
};

} // namespace

TEST_F(HeuristicsRequestTest, OkIsRememberedForTheRunAndAppliedWithoutAskingAgain)
{
    EXPECT_EQ(AskFromSolveThread(), kHeuristicsAccepted);
    EXPECT_EQ(dialogsShown, 1);
    const DWORD accepted = SH_KEEPKINGONTHEEDGE | SH_SAVEQUEENROOK;
    EXPECT_EQ(position->m_dwSpecialHeuristics, accepted);
    EXPECT_TRUE(SolveShared().solveRunHeuristics.IsChosen());
    EXPECT_TRUE(problem->m_heuristicOptions.empty()); // the collection entry keeps its heuristics
    EXPECT_FALSE(problem->Run().m_userCommands.IsHeuristicsDialogOpen());

    // A later pass of the same run: the accepted settings, no dialog.
    position->m_dwSpecialHeuristics = 0;
    EXPECT_EQ(AskFromSolveThread(), kHeuristicsAccepted);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(position->m_dwSpecialHeuristics, accepted);

    // A new run (the solve thread empties the record) asks again.
    SolveShared().solveRunHeuristics.Forget();
    EXPECT_EQ(AskFromSolveThread(), kHeuristicsAccepted);
    EXPECT_EQ(dialogsShown, 2);
}

TEST_F(HeuristicsRequestTest, CancelAnswersTwoAndChangesNothing)
{
    button = wxID_CANCEL;
    EXPECT_EQ(AskFromSolveThread(), kHeuristicsCancelled);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(position->m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE});
    EXPECT_FALSE(SolveShared().solveRunHeuristics.IsChosen());
    EXPECT_TRUE(problem->m_heuristicOptions.empty());
}

// The change tracking compares no heuristic options: neither OK nor Cancel in the dialog marks
// the shown problem changed, so closing asks no question for it.
TEST_F(HeuristicsRequestTest, HeuristicsTakenWithOkOrCancelLeaveTheShownProblemUnchanged)
{
    for (const int pressed : {wxID_CANCEL, wxID_OK}) {
        SolveShared().solveRunHeuristics.Forget();
        problem->m_heuristicOptions.clear();
        position->m_pSearchContext = context.get();
        position->m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
        SetCurrentProblem(problem);
        RememberCurrentProblemState(false);
        ASSERT_FALSE(IsCurrentProblemModified());
        button = pressed;
        AskFromSolveThread();
        EXPECT_FALSE(IsCurrentProblemModified()) << pressed;
    }
    // Heuristic options that differ from those remembered are no change of the problem.
    RememberCurrentProblemState(false);
    problem->m_heuristicOptions[static_cast<std::int32_t>(SH_KEEPKINGONTHEEDGE)] = "OFF";
    EXPECT_FALSE(IsCurrentProblemModified());
    ClearDisplayedProblem();
}

TEST_F(HeuristicsRequestTest, OnlyAClockThatRanGoesOnAfterTheDialog)
{
    struct TCase {
        bool bRunning;
    };
    for (const TCase c : {TCase{true}, TCase{false}}) {
        SolveShared().solveRunHeuristics.Forget();
        const std::uint64_t id = NewSolveId();
        ResetProblemClock(id, problem);
        SetProblemClockRunning(id, c.bRunning);
        EXPECT_EQ(AskFromSolveThread(), kHeuristicsAccepted);
        EXPECT_EQ(ProblemClockTick(problem), c.bRunning) << c.bRunning;
        ForgetProblemClock(id);
    }
}

// The problem's dialog flag holds the solve's time limit while the dialog is
// open; OK lowers it before the fields are checked, so after a failed check
// the dialog stays open with the flag down.
TEST_F(HeuristicsRequestTest, TheDialogFlagIsUpWhileOpenAndDownFromAFailedOk)
{
    std::vector<int> flags;
    SetMessageBoxHandler([](wxWindow*, const std::wstring&, const std::wstring&, long) { return wxOK; });
    play = [&](THeuristicsDialog& dialog) {
        flags.push_back(problem->Run().m_userCommands.IsHeuristicsDialogOpen());
        dialog.Check(res::HD_KEY_LINE)->SetValue(true);
        static_cast<wxTextCtrl*>(dialog.FindWindow(res::HD_KEY_LINE_FILE))->ChangeValue(L"Z");
        const auto press = [&dialog](int id) {
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(dialog.FindWindow(id));
            dialog.ProcessWindowEvent(event);
        };
        press(wxID_OK);
        flags.push_back(dialog.IsModal() && dialog.GetReturnCode() == 0 ? 1 : 0);
        flags.push_back(problem->Run().m_userCommands.IsHeuristicsDialogOpen());
        press(wxID_CANCEL);
    };
    EXPECT_EQ(AskFromSolveThread(), kHeuristicsCancelled);
    SetMessageBoxHandler({});
    EXPECT_EQ(flags, (std::vector<int>{1, 1, 0})) << "flag while open, dialog still open after the failed OK, flag then";
    EXPECT_FALSE(problem->Run().m_userCommands.IsHeuristicsDialogOpen());
}
