// The window's "Skip analysis of current move and go to the next one"
// (command 149) during a solve of a four-mover for all its keys: the
// command lands while a first move that does not mate is analysed, deep in
// its tree (below the black level that half the problem's plies would name).
// It addresses that first move, at the root's plies left, so the move is
// left undecided, never taken for a key: the keys shown are exactly the
// problem's keys, as the fixture gives them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "app/displayed_problem.h"
#include "app/heuristics_dialog.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "board/chessboard.h"
#include "engine/search/solve_run_services.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "problems/solve_run.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/mate_search_setup.h"
#include "support/sanitizer_build.h"

namespace {

using namespace std::chrono_literals;

// The four-mover whose non-key g6e8 a skip at its black level 4 used to turn into a key.
constexpr const char* kPlacement = "8/3N4/6B1/8/8/3N4/5K2/7k";
constexpr const char* kCollection = "UTF-8\n\n1 #4\n{\n\tFEN: 8/3N4/6B1/8/8/3N4/5K2/7k\n}\n";

// Where the command lands. The solve runs on one thread: the progress
// report of its root (after its first first move) installs a poll observer
// on the solve's own record; the observer holds the solve thread at the
// first poll, three plies or fewer from the end, of a first move the fixture
// does not list as a key, until the window has taken the command.
struct TSkipLanding {
    std::set<std::string> keys;
    std::atomic<const TSearchContext*> context{nullptr};
    // 0 waiting for the place, 1 held there, 2 the command given, 3 done.
    std::atomic<int> stage{0};
    // Written by the solve thread before stage 3.
    std::string firstMove;
    std::uint16_t pollPlies = 0;
    std::uint16_t level = 0;
    std::uint8_t action = 255;
    std::uint8_t state = 0;
};

// The solve thread's observer outlives the test's locals: a static landing.
TSkipLanding& Landing()
{
    static TSkipLanding landing;
    return landing;
}
std::atomic<TProgressCallback> g_shellProgress{nullptr};

void ObservePoll(void* user, TSchedulerState& state, std::int16_t branch, std::uint16_t pliesLeft)
{
    auto& landing = *static_cast<TSkipLanding*>(user);
    if (landing.stage.load() != 0 || pliesLeft > 3)
        return;
    const TSearchContext* X = landing.context.load();
    if (X == nullptr || X->m_placement.BranchId() != branch)
        return;
    const TMove first = X->m_notedMoves.CurrentFirstMove();
    if (first.from == first.to)
        return;
    const std::string move = matesearch::MoveCoordinates(first);
    if (landing.keys.count(move) != 0)
        return;
    landing.firstMove = move;
    landing.pollPlies = pliesLeft;
    landing.stage.store(1);
    for (int i = 0; i < 10000 && landing.stage.load() != 2; ++i)
        std::this_thread::sleep_for(1ms);
    const TSchedulerRequest request = state.Read();
    landing.state = request.state;
    landing.level = request.level;
    landing.action = request.action;
    landing.stage.store(3);
}

// The shell's progress callback, with the root's report noted first.
void ProgressThenShell(const TChessboard* position, const char* text)
{
    TSkipLanding& landing = Landing();
    if (position != nullptr && position->m_pParent == nullptr && position->m_pSearchContext != nullptr &&
        position->m_pSearchContext->m_runBinding.Run() != nullptr && landing.context.load() == nullptr) {
        landing.context.store(position->m_pSearchContext);
        position->m_pSearchContext->m_runBinding.Run()->m_schedulerState.SetPollObserver(&ObservePoll, &landing);
    }
    if (const TProgressCallback shell = g_shellProgress.load())
        shell(position, text);
}

std::set<std::string> FixtureKeys()
{
    for (const auto& row : matesearch::LoadDirectMates(4))
        if (row.fen.rfind(std::string(kPlacement) + " ", 0) == 0)
            return row.keys;
    return {};
}

class SkipFirstMoveCommandTest : public TShellWindowTest {
protected:
    SkipFirstMoveCommandTest() : TShellWindowTest("tq_skip_first_move") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One thread, no scheduler workers: the observer runs on the solve thread alone.
        EditSettings().enableManualEngineControl = true;
        EditSettings().schedulerLevels = 0;
        EditSettings().multithreadingLevels = 0;
        SolveShared().threadCount.Choose(1);
        OpenShellOn(kCollection, "four_mover.cp");
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
            problem->Run().m_schedulerState.SetPollObserver(nullptr, nullptr);
        if (g_shellProgress.load() != nullptr)
            g_pfnProgressCallback.store(g_shellProgress.exchange(nullptr));
        SolveShared().threadCount.Choose(1);
        CloseShell(10s);
    }

    static std::set<std::string> KeysShown(const TChessProblem& problem)
    {
        std::set<std::string> keys;
        for (const TMove& key : problem.m_foundSolutions.moves)
            keys.insert(matesearch::MoveCoordinates(key));
        return keys;
    }
};

TEST_F(SkipFirstMoveCommandTest, ASkipWhileAFirstMoveThatDoesNotMateIsAnalysedLeavesTheKeysExact)
{
    TSkipLanding& landing = Landing();
    landing.keys = FixtureKeys();
    ASSERT_EQ(landing.keys, (std::set<std::string>{"d3f4", "d7e5", "d7f6"}));
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    ASSERT_EQ(problem->m_shPlies, 7);
    // The user chooses the heuristics first (command 679, all solutions) and
    // confirms the automatic choice: while the dialog stands the solve thread
    // has installed the shell's progress callback and waits, and the test
    // puts its own in front of it.
    struct TUser {
        bool bConfirmed = false;
        void OnIdle(wxIdleEvent& event)
        {
            event.Skip();
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<THeuristicsDialog*>(window);
                if (bConfirmed || dialog == nullptr || !dialog->IsModal() || dialog->GetReturnCode() != 0)
                    continue;
                g_shellProgress.store(g_pfnProgressCallback.exchange(&ProgressThenShell));
                bConfirmed = true;
                wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                press.SetEventObject(dialog->FindWindow(wxID_OK));
                dialog->ProcessWindowEvent(press);
            }
            event.RequestMore();
        }
    } user;
    struct TBinding {
        TUser& user;
        explicit TBinding(TUser& u) : user(u) { wxTheApp->Bind(wxEVT_IDLE, &TUser::OnIdle, &user); }
        ~TBinding() { wxTheApp->Unbind(wxEVT_IDLE, &TUser::OnIdle, &user); }
    } binding(user);

    m_frame->RunCommand(res::CMD_HEURISTICS_AND_ALL_SOLUTIONS);
    ASSERT_TRUE(IsCurrentProblemPending());
    const auto solveEnded = [] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); };
    ASSERT_TRUE(Pump([&] { return landing.stage.load() == 1 || solveEnded(); }, sanitizerbuild::Scaled(60s)));
    ASSERT_EQ(landing.stage.load(), 1) << "the solve ended before a first move that does not mate was analysed deep enough";
    // The user's command, from the menu of the window.
    wxCommandEvent event(wxEVT_MENU, res::CMD_SKIP_FIRST_MOVE);
    event.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(event);
    landing.stage.store(2);
    ASSERT_TRUE(Pump(solveEnded, sanitizerbuild::Scaled(60s)));
    ASSERT_EQ(landing.stage.load(), 3);

    EXPECT_EQ(landing.state, SCHEDULER_REORDER) << "the command wrote no reorder";
    EXPECT_EQ(landing.action, 0) << "the command is a skip";
    EXPECT_EQ(landing.level, 7) << "the skip addresses the first move under analysis (" << landing.firstMove
                                << "), at the root's plies left";
    EXPECT_EQ(KeysShown(*problem), landing.keys) << "skip landed during " << landing.firstMove << " at a poll "
                                                 << landing.pollPlies << " plies from the end";
}

} // namespace
