// Stop, pause and resume of a solve as a user gives them, with real keys,
// the window's menu and clicks on the start button, while the solve is still
// in its root preparation (the status says "Initial position type check...").
// An opening position asked as a mate in sixteen keeps it there for minutes:
// the short forced-mate probe of the heuristics' choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/moves_made.h"
#include "app/problem_clocks.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/signal_close.h"
#include "app/solve_control.h"
#include "app/solve_request.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/square_geometry.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {

using namespace std::chrono_literals;
using sanitizerbuild::Scaled;

constexpr const char* kOpeningAsMateInSixteen =
    "UTF-8\n\n1 #16\n{\n\tFEN: r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R\n}\n";

const std::wstring kPreparationStatus = L"Initial position type check...";

class SolveControlTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    SolveControlTest() : TOnPrivateDisplay("tq_solve_control") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenShellOn(kOpeningAsMateInSixteen, "opening.cp");
        if (HasFatalFailure())
            return;
        TakeKeyboardFocus(m_simulator);
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }

    static std::wstring Status()
    {
        return SolveShared().status.Message();
    }
    bool IsMenuItemEnabled(int id)
    {
        RefreshMenuStateNow(m_frame->Menus());
        wxMenuItem* item = m_frame->Menus().menus.menuBar ? m_frame->Menus().menus.menuBar->FindItem(id) : nullptr;
        return item && item->IsEnabled();
    }
    // The window's own menu event, as choosing the item sends it.
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    // A left click on the start button, right of its stop corner.
    void ClickStartButton()
    {
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(35, 482)));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(wxMOUSE_BTN_LEFT);
    }

    // F5, and the wait until the engine runs its root preparation.
    void StartTheLongPreparation()
    {
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        ASSERT_NE(problem, nullptr);
        ASSERT_EQ(problem->m_shPlies, 31);
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            m_simulator.Char(WXK_F5);
            pressed = Pump([] { return IsCurrentProblemPending(); }, Scaled(std::chrono::milliseconds(1500)));
            if (!pressed)
                m_frame->ReclaimKeyboardFocus();
        }
        ASSERT_TRUE(pressed) << "F5 started no solve";
        ASSERT_TRUE(Pump([problem] { return !problem->Run().m_counters.IsEngineIdle(); }, Scaled(std::chrono::milliseconds(10000))));
        // Well inside the preparation, which lasts minutes.
        Pump([] { return false; }, 500ms);
        ASSERT_EQ(Status(), kPreparationStatus);
        ASSERT_TRUE(IsCurrentProblemPending());
    }

    // A real drag of the piece on one square to another.
    void DragPiece(const char* from, const char* to) { DragPieceWith(m_simulator, from, to); }

    // Bf1-c4 dragged on the board, then F5: the defence analysis of Black's
    // fifteen moves, and the wait until it runs.
    void StartTheLongDefenceAnalysis()
    {
        DragPiece("f1", "c4");
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        ASSERT_NE(shown, nullptr);
        ASSERT_FALSE(shown->IsWhiteToMove()) << "the bishop's move was made";
        ASSERT_EQ(shown->m_shPliesLeft, 30);
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, 100ms);
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            m_simulator.Char(WXK_F5);
            pressed = Pump([] { return SolveShared().board.Running(TCountedSolve::DefenceSearch) != 0; }, Scaled(std::chrono::milliseconds(1500)));
            if (!pressed)
                m_frame->ReclaimKeyboardFocus();
        }
        ASSERT_TRUE(pressed) << "F5 started no defence analysis";
        ASSERT_TRUE(IsCurrentProblemPending());
    }

    static bool IsPausedForAll(const TChessProblem& problem)
    {
        return problem.Run().m_schedulerState.State() == SCHEDULER_PAUSE && problem.Run().m_schedulerState.Owner() == kAllBranches;
    }

    wxUIActionSimulator m_simulator;
};

// Paused from the menu, resumed with the start button: the solve, its clock and
// the menu all run again. Then the menu's Stop ends the solve, long before
// the preparation would have finished.
TEST_F(SolveControlTest, PauseFromTheMenuAndResumeFromTheStartButtonAgreeAndStopEndsThePreparation)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    EXPECT_TRUE(IsMenuItemEnabled(res::CMD_PAUSE));
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_RESUME));

    ChooseMenuItem(res::CMD_PAUSE);
    EXPECT_TRUE(IsPausedForAll(*problem));
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_PAUSE));
    EXPECT_TRUE(IsMenuItemEnabled(res::CMD_RESUME));
    const int pausedAt = ProblemClockSeconds(problem);
    Pump([] { return false; }, 1500ms);
    EXPECT_EQ(ProblemClockSeconds(problem), pausedAt) << "a paused solve's clock stands";

    ClickStartButton();
    EXPECT_TRUE(Pump([problem] { return !IsPausedForAll(*problem); }, Scaled(std::chrono::milliseconds(2000))))
        << "the start button resumes a paused solve";
    EXPECT_TRUE(IsCurrentProblemPending()) << "and does not stop it";
    EXPECT_TRUE(IsMenuItemEnabled(res::CMD_PAUSE));
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_RESUME)) << "the menu offers Pause again";
    EXPECT_TRUE(Pump([problem, pausedAt] { return ProblemClockSeconds(problem) > pausedAt; }, Scaled(std::chrono::milliseconds(5000))))
        << "the clock runs again";

    // Paused once more with the right button on the start button and resumed from the menu.
    m_simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(Pump([problem] { return IsPausedForAll(*problem); }, Scaled(std::chrono::milliseconds(2000))));
    EXPECT_TRUE(IsMenuItemEnabled(res::CMD_RESUME));
    ChooseMenuItem(res::CMD_RESUME);
    EXPECT_FALSE(IsPausedForAll(*problem));
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_RESUME));
    const int resumedAt = ProblemClockSeconds(problem);
    EXPECT_TRUE(Pump([problem, resumedAt] { return ProblemClockSeconds(problem) > resumedAt; }, Scaled(std::chrono::milliseconds(5000))));

    ChooseMenuItem(res::CMD_STOP);
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000))))
        << "the stop ends the solve in its preparation";
    EXPECT_NE(Status(), kPreparationStatus);
}

// The window's large and small icons as it shows them: the resource id each
// one's pixels are (0: none of the ids asked about).
struct TShownIcons {
    int large = 0;
    int small = 0;
};

bool SamePixels(const wxIcon& icon, int id)
{
    const wxBitmap& resource = ShellBitmap(id);
    if (!icon.IsOk() || !resource.IsOk() || icon.GetWidth() != resource.GetWidth() ||
        icon.GetHeight() != resource.GetHeight())
        return false;
    const wxImage shown = wxBitmap(icon).ConvertToImage();
    const wxImage expected = resource.ConvertToImage();
    return std::equal(shown.GetData(), shown.GetData() + 3 * shown.GetWidth() * shown.GetHeight(), expected.GetData());
}

TShownIcons IconsOf(const wxTopLevelWindow& window)
{
    const wxIconBundle& bundle = window.GetIcons();
    TShownIcons shown;
    if (bundle.GetIconCount() != 2)
        return shown;
    const wxIcon large = bundle.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE);
    const wxIcon small = bundle.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE);
    for (const int id : {res::ICON_MAIN, res::ICON_LARGE_BUSY, res::ICON_LARGE_PAUSED})
        if (SamePixels(large, id))
            shown.large = id;
    if (SamePixels(small, res::ICON_SMALL))
        shown.small = res::ICON_SMALL;
    for (int frame = 0; frame < res::ICON_BUSY_COUNT; ++frame)
        if (SamePixels(small, res::ICON_BUSY_FIRST + frame))
            shown.small = res::ICON_BUSY_FIRST + frame;
    return shown;
}

bool IsAnimationFrame(int id)
{
    return id >= res::ICON_BUSY_FIRST && id < res::ICON_BUSY_FIRST + res::ICON_BUSY_COUNT;
}

// The window shows two icons at once, a large and a small one: at rest the
// program's pair; while the solve runs the large busy icon and the small one
// animated frame by frame; paused, the large paused icon and the animation's
// second frame standing; resumed, busy and animated again; stopped, at rest.
TEST_F(SolveControlTest, TheWindowsLargeAndSmallIconsFollowTheSolveRunningPausedAndEnded)
{
    TShownIcons shown = IconsOf(*m_frame);
    EXPECT_EQ(shown.large, res::ICON_MAIN);
    EXPECT_EQ(shown.small, res::ICON_SMALL);

    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    shown = IconsOf(*m_frame);
    EXPECT_EQ(shown.large, res::ICON_LARGE_BUSY);
    ASSERT_TRUE(IsAnimationFrame(shown.small)) << shown.small;
    const int firstFrame = shown.small;
    EXPECT_TRUE(Pump([this, firstFrame] {
        const TShownIcons now = IconsOf(*m_frame);
        return now.large == res::ICON_LARGE_BUSY && IsAnimationFrame(now.small) && now.small != firstFrame;
    }, Scaled(std::chrono::milliseconds(5000)))) << "the small icon is animated";

    ChooseMenuItem(res::CMD_PAUSE);
    ASSERT_TRUE(IsPausedForAll(*problem));
    shown = IconsOf(*m_frame);
    EXPECT_EQ(shown.large, res::ICON_LARGE_PAUSED);
    EXPECT_EQ(shown.small, res::ICON_BUSY_FIRST + 1);
    Pump([] { return false; }, 500ms);
    EXPECT_EQ(IconsOf(*m_frame).small, res::ICON_BUSY_FIRST + 1) << "the paused frame stands";

    ChooseMenuItem(res::CMD_RESUME);
    EXPECT_EQ(IconsOf(*m_frame).large, res::ICON_LARGE_BUSY);
    EXPECT_TRUE(Pump([this] {
        const TShownIcons now = IconsOf(*m_frame);
        return IsAnimationFrame(now.small) && now.small != res::ICON_BUSY_FIRST + 1;
    }, Scaled(std::chrono::milliseconds(5000)))) << "the animation goes on";

    ChooseMenuItem(res::CMD_STOP);
    ASSERT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000))));
    EXPECT_TRUE(Pump([this] {
        const TShownIcons now = IconsOf(*m_frame);
        return now.large == res::ICON_MAIN && now.small == res::ICON_SMALL;
    }, Scaled(std::chrono::milliseconds(2000)))) << "at rest again";
}

// While the whole problem is solved the window shows its start position (as
// its own copy of it): a right click on the main-variant mark opens the mark's
// menu with the two saves of the moves made disabled, as at rest on the start
// position, since no move is made.
TEST_F(SolveControlTest, TheMarksMenuOffersNoSaveOfMovesWhileTheStartPositionIsSolved)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), ShownStartPosition(problem));
    Render();
    const wxRect mark = m_frame->Layout().mainVariantMark;
    ASSERT_FALSE(mark.IsEmpty());
    wxMenu* menu = m_frame->Menus().menus.popups.at(res::MENU_VARIANTS);
    ASSERT_NE(menu, nullptr);
    // Both enabled beforehand, so that the menu's opening has to set them.
    menu->Enable(res::CMD_SAVE_MAIN_VARIANT, true);
    menu->Enable(res::CMD_SAVE_VARIANT, true);
    bool bOpened = false;
    bool bSaveMain = true;
    bool bSave = true;
    wxTimer keys;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The menu stands in its own event loop: its items as it shows them.
        bOpened = true;
        bSaveMain = menu->IsEnabled(res::CMD_SAVE_MAIN_VARIANT);
        bSave = menu->IsEnabled(res::CMD_SAVE_VARIANT);
        m_simulator.Char(WXK_ESCAPE);
    });
    m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(mark.x + mark.width / 2, mark.y + mark.height / 2)));
    Pump([] { return false; }, 50ms);
    keys.StartOnce(500);
    m_simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump([&keys] { return !keys.IsRunning(); }, 3s);
    Pump([] { return false; }, 200ms);
    ASSERT_TRUE(bOpened);
    EXPECT_FALSE(bSaveMain) << "save as main variant";
    EXPECT_FALSE(bSave) << "save as a variant";
    EXPECT_TRUE(IsCurrentProblemPending());

    ChooseMenuItem(res::CMD_STOP);
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000))));
}

// Bf1-c4 Ng8-f6 played on the board, then F5: the solve from there counts its
// search from the 29 plies left, so that the scheduler levels asked for (8) are
// bounded by them: (29 - 15) / 2 = 7 (White's pawns can still promote), not by
// the problem's 31 plies, which would allow all 8. The position shown keeps
// counting its two moves made.
TEST_F(SolveControlTest, ASolveFromALaterPositionBoundsItsSchedulerLevelsByThePliesLeft)
{
    const std::int16_t savedSchedulerLevels = Settings().schedulerLevels;
    EditSettings().schedulerLevels = 8;
    DragPiece("f1", "c4");
    DragPiece("g8", "f6");
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->IsWhiteToMove()) << "both moves were made";
    ASSERT_EQ(shown->m_shPliesLeft, 29);
    ASSERT_EQ(shown->m_shPliesAtStart, 31);
    m_frame->ReclaimKeyboardFocus();
    Pump([] { return false; }, 100ms);
    bool pressed = false;
    for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
        m_simulator.Char(WXK_F5);
        pressed = Pump([] { return SolveShared().board.Running(TCountedSolve::FromPosition) != 0; },
                       Scaled(std::chrono::milliseconds(1500)));
        if (!pressed)
            m_frame->ReclaimKeyboardFocus();
    }
    EditSettings().schedulerLevels = savedSchedulerLevels;
    ASSERT_TRUE(pressed) << "F5 started no solve from the position";
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    // The solve counts its job once its start is prepared.
    ASSERT_TRUE(Pump([] { return SolveShared().jobs.Busy() != 0; }, Scaled(std::chrono::milliseconds(10000))))
        << "the solve runs";
    EXPECT_EQ(problem->m_bySchedulerLevels, 7);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), shown);
    EXPECT_EQ(shown->m_shPliesAtStart, 31) << "the position shown counts its moves made as before";
    ClickStartButton();
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000))));
}

// Bf1-c4 Ng8-f6 played on the board, then F5: White to move with 29 plies
// left, solved from there. The skip of the first move under analysis names
// the problem's stipulated plies (31), above that solve's root, which serves
// it all the same (a root serves a request of any level); the solve goes on.
TEST_F(SolveControlTest, TheSkipOfTheFirstMoveNamesTheStipulatedPliesAlsoInASolveFromALaterPosition)
{
    DragPiece("f1", "c4");
    DragPiece("g8", "f6");
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->IsWhiteToMove()) << "both moves were made";
    ASSERT_EQ(shown->m_shPliesLeft, 29);
    m_frame->ReclaimKeyboardFocus();
    Pump([] { return false; }, 100ms);
    bool pressed = false;
    for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
        m_simulator.Char(WXK_F5);
        pressed = Pump([] { return SolveShared().board.Running(TCountedSolve::FromPosition) != 0; },
                       Scaled(std::chrono::milliseconds(1500)));
        if (!pressed)
            m_frame->ReclaimKeyboardFocus();
    }
    ASSERT_TRUE(pressed) << "F5 started no solve from the position";
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    // Well inside its ladder of depths, which lasts minutes.
    Pump([] { return false; }, 500ms);
    ASSERT_TRUE(IsCurrentProblemPending());
    ASSERT_EQ(problem->m_shStartPlies, 29) << "the solve's root plies";

    ChooseMenuItem(res::CMD_SKIP_FIRST_MOVE);
    EXPECT_EQ(problem->Run().m_schedulerState.ReorderLevel(), 31);
    EXPECT_TRUE(Pump([problem] { return problem->Run().m_schedulerState.State() == SCHEDULER_NORMAL; },
                     Scaled(std::chrono::milliseconds(10000))))
        << "the request is served";
    EXPECT_TRUE(IsCurrentProblemPending()) << "and the solve goes on";
    ChooseMenuItem(res::CMD_STOP);
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000))));
}

// While a stop is under way (written, its threads not ended yet, as the stop
// command leaves it before it waits for them), a pause or a resume from the
// menu leaves the stop standing: the solve ends and is not parked or run on.
TEST_F(SolveControlTest, APauseOrResumeGivenWhileAStopIsUnderWayLeavesTheStop)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ChooseMenuItem(res::CMD_PAUSE);
    ASSERT_TRUE(IsPausedForAll(*problem));
    // What the stop command does first: the paused solve counted busy again,
    // the stop written.
    BusyIndicator(TBusyEvent::PausedJobResumes);
    problem->Run().m_userCommands.RequestStop();
    problem->Run().m_schedulerState.StopAll();
    ChooseMenuItem(res::CMD_RESUME);
    EXPECT_EQ(problem->Run().m_schedulerState.State(), SCHEDULER_STOP) << "a resume does not undo the stop";
    ChooseMenuItem(res::CMD_PAUSE);
    EXPECT_EQ(problem->Run().m_schedulerState.State(), SCHEDULER_STOP) << "nor does a pause";
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000))))
        << "the stopped solve ends";
}

// A paused solve that every solve's stop ends (another collection opened, the
// window closed) leaves neither a busy nor a paused job counted: the busy icon
// comes back to rest.
TEST_F(SolveControlTest, APausedSolveEndedByTheStopOfEverySolveLeavesNoJobCounted)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ChooseMenuItem(res::CMD_PAUSE);
    ASSERT_TRUE(IsPausedForAll(*problem));
    EXPECT_EQ(SolveShared().jobs.Paused(), 1);
    StopAllSolves();
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0; }, Scaled(std::chrono::milliseconds(10000))))
        << "the paused solve ends";
    EXPECT_EQ(SolveShared().jobs.Busy(), 0);
    EXPECT_EQ(SolveShared().jobs.Paused(), 0);
}

// A solve that the stop of every solve ended (another collection opened) is
// abandoned and reports nothing; the displayed problem is free again all the
// same: a move then made on the board is listed among the moves made.
TEST_F(SolveControlTest, ASolveEndedByTheStopOfEverySolveLeavesTheDisplayedProblemFree)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    StopAllSolves();
    ASSERT_TRUE(Pump([] { return RunningSolveThreadCount() == 0; }, Scaled(std::chrono::milliseconds(10000))))
        << "the solve ends";
    EXPECT_FALSE(IsCurrentProblemPending());
    DragPiece("f1", "c4");
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->IsWhiteToMove()) << "the bishop's move was made";
    Render();
    const std::vector<std::string>& listed = m_frame->Layout().movesCellTexts;
    ASSERT_EQ(listed.size(), 1u) << "the moves made are listed";
    EXPECT_EQ(listed[0].rfind("Bf1-c4", 0), 0u) << listed[0];
}

// Closing the window while the preparation runs ends the solve and the window
// together, with the one question of a close during a solve.
TEST_F(SolveControlTest, ClosingTheWindowDuringThePreparationEndsTheSolve)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    m_boxes.clear();
    m_frame->Close();
    EXPECT_TRUE(Pump([this] { return RunningSolveThreadCount() == 0 && wxTheApp->IsScheduledForDestruction(m_frame); },
                     Scaled(std::chrono::milliseconds(10000))));
    EXPECT_EQ(m_boxes.size(), 1u);
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// SIGTERM during the preparation closes the window as its close button does,
// and the solve ends with it.
TEST_F(SolveControlTest, TerminationSignalDuringThePreparationEndsTheSolveAndTheWindow)
{
    StartTheLongPreparation();
    ASSERT_FALSE(HasFatalFailure());
    TSignalCloseRequests requests([this]() -> wxWindow* { return m_frame; });
    ASSERT_TRUE(requests.IsWatching());
    std::raise(SIGTERM);
    EXPECT_TRUE(Pump([this] { return RunningSolveThreadCount() == 0 && wxTheApp->IsScheduledForDestruction(m_frame); },
                     Scaled(std::chrono::milliseconds(10000))));
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// The defence analysis after Bf1-c4 (Black to move, fifteen moves left)
// first chooses its heuristics on a copy of the problem, a phase of minutes
// for which it sets no status of its own (the whole solve's preparation text is
// not shown): a click on the stop button ends the analysis within a second, and
// the status says it was stopped.
TEST_F(SolveControlTest, StopEndsTheDefenceAnalysisOfTheLongProblemWithinASecond)
{
    StartTheLongDefenceAnalysis();
    ASSERT_FALSE(HasFatalFailure());
    Pump([] { return false; }, 1500ms);
    ASSERT_TRUE(IsCurrentProblemPending()) << "the analysis still runs";
    EXPECT_NE(Status(), kPreparationStatus) << "the analysis sets no preparation status";
    const auto stopAsked = std::chrono::steady_clock::now();
    ClickStartButton();
    const bool bEnded = Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(std::chrono::milliseconds(10000)));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopAsked);
    std::printf("the defence analysis ended %lld ms after the stop\n", static_cast<long long>(took.count()));
    EXPECT_TRUE(bEnded) << "the stop ends the defence analysis";
    EXPECT_LT(took, Scaled(std::chrono::milliseconds(3000)));
    EXPECT_EQ(Status(), L"Analysis stopped by user");
}

// The warning box of a solve that failed on the displayed problem is captioned "An error occurred"
// in every language, and the problem is no longer pending.
TEST_F(SolveControlTest, TheErrorBoxOfAFailedSolveKeepsItsEnglishCaptionInEveryLanguage)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    for (const int language : {0, 1, 2}) {
        SetLanguageId(language);
        MarkCurrentProblemPending(true);
        m_boxes.clear();
        m_boxCaptions.clear();
        ReportSolveThreadError(*problem, L"Invalid position");
        Pump([this] { return !m_boxes.empty(); }, 2s);
        ASSERT_EQ(m_boxes.size(), 1u) << language;
        EXPECT_EQ(m_boxes[0], L"Invalid position");
        EXPECT_EQ(m_boxCaptions[0], L"An error occurred") << language;
        EXPECT_FALSE(IsCurrentProblemPending());
    }
    SetLanguageId(1);
}

} // namespace

namespace {

// How often the calling thread has given up the processor by itself (to
// sleep or to wait): each look of a polling wait costs one.
long ThreadWakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace

// A click on the stop button waits for the engine to return with the window
// answering meanwhile: a task another thread hands to the window runs during
// the wait. The window's thread sleeps while nothing comes instead of looking
// at the engine again and again.
TEST_F(SolveControlTest, TheStopWaitsForTheEngineWithoutSpinningWhileTheWindowAnswers)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const std::int32_t number = problem->m_nNumber;
    // An engine run that takes a while to end after the stop.
    MarkProblemPending(true, number);
    problem->Run().m_counters.SetEngineIdle(false);
    RepaintMainWindow(true);
    Pump([] { return false; }, 100ms);
    std::atomic<bool> bStopAsked{false};
    std::atomic<bool> bAnswered{false};
    std::atomic<bool> bIdleDuringTask{true};
    constexpr auto kEngineEnds = 1500ms;
    std::thread engine([&] {
        while (!problem->Run().m_userCommands.IsStopRequested())
            std::this_thread::sleep_for(1ms);
        bStopAsked = true;
        std::this_thread::sleep_for(kEngineEnds / 3);
        PostToUiThread([&] {
            bAnswered = true;
            bIdleDuringTask = problem->Run().m_counters.IsEngineIdle();
        });
        std::this_thread::sleep_for(kEngineEnds * 2 / 3);
        problem->Run().m_counters.SetEngineIdle(true);
    });
    const long wakeUpsBefore = ThreadWakeUps();
    ClickStartButton();
    const bool bReturned = Pump([&] { return bStopAsked && !IsCurrentProblemPending(); }, Scaled(10000ms));
    const long wakeUps = ThreadWakeUps() - wakeUpsBefore;
    engine.join();
    ASSERT_TRUE(bReturned) << "the stop asked the engine to end and returned";
    EXPECT_TRUE(bAnswered) << "the window ran the task while the stop waited";
    EXPECT_FALSE(bIdleDuringTask) << "the task ran before the engine returned";
    std::printf("the window's thread woke %ld times during the stop\n", wakeUps);
    // A wait that looks every millisecond wakes about once a millisecond.
    EXPECT_LT(wakeUps, kEngineEnds / 3ms);
    LeavePending(number);
}

// While the stop waits for the engine, the window's thread looks at the
// engine again only when it has something to do (a message, a task handed to
// it, the engine's return), not on a timer: over a second and a half in which
// nothing comes, it looks a few times, where a look every 10 ms would be 150.
TEST_F(SolveControlTest, TheStopLooksAtTheEngineAgainOnlyWhenTheWindowIsWoken)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const std::int32_t number = problem->m_nNumber;
    MarkProblemPending(true, number);
    problem->Run().m_counters.SetEngineIdle(false);
    RepaintMainWindow(true);
    Pump([] { return false; }, 100ms);
    std::atomic<bool> bStopAsked{false};
    std::atomic<std::uint64_t> looksWhileNothingCame{0};
    std::thread engine([&] {
        while (!problem->Run().m_userCommands.IsStopRequested())
            std::this_thread::sleep_for(1ms);
        bStopAsked = true;
        // The stop's fixed 50 ms and its repaint pass first.
        std::this_thread::sleep_for(500ms);
        const std::uint64_t before = EngineIdleLooksForTesting();
        std::this_thread::sleep_for(1500ms);
        looksWhileNothingCame = EngineIdleLooksForTesting() - before;
        problem->Run().m_counters.SetEngineIdle(true);
    });
    ClickStartButton();
    const bool bReturned = Pump([&] { return bStopAsked && !IsCurrentProblemPending(); }, Scaled(10000ms));
    engine.join();
    ASSERT_TRUE(bReturned) << "the engine's return ended the stop's wait";
    std::printf("the stop's wait looked %llu times while nothing came\n",
                static_cast<unsigned long long>(looksWhileNothingCame.load()));
    EXPECT_LT(looksWhileNothingCame.load(), 30u);
    LeavePending(number);
}

// A stop given while the stop waits for the engine (the user, moving to the
// next problem, answers that the running search is to be stopped) waits inside
// the first one; the engine's return ends both waits, with nothing else coming
// to the window.
TEST_F(SolveControlTest, AStopGivenWhileTheStopWaitsEndsWithItAtTheEnginesReturn)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const std::int32_t number = problem->m_nNumber;
    MarkProblemPending(true, number);
    problem->Run().m_counters.SetEngineIdle(false);
    RepaintMainWindow(true);
    Pump([] { return false; }, 100ms);
    std::atomic<bool> bAsked{false};
    m_answer = [&bAsked](const std::wstring& text, long style) {
        if (text.rfind(L"Search for mate pending.", 0) == 0) {
            bAsked = true;
            return static_cast<int>(wxYES);
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    std::atomic<bool> bStopsReturned{false};
    std::atomic<bool> bWokenAgain{false};
    std::thread engine([&] {
        while (!problem->Run().m_userCommands.IsStopRequested())
            std::this_thread::sleep_for(1ms);
        // The first stop's fixed 50 ms, then its wait, in which the key comes.
        std::this_thread::sleep_for(300ms);
        // The key only goes down: its release would be one more message for the window.
        PostToUiThread([this] { m_simulator.KeyDown(WXK_RIGHT); });
        for (auto end = std::chrono::steady_clock::now() + Scaled(10000ms); !bAsked && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(1ms);
        // The second stop's fixed 50 ms, then its wait inside the first.
        std::this_thread::sleep_for(300ms);
        problem->Run().m_counters.SetEngineIdle(true);
        for (auto end = std::chrono::steady_clock::now() + Scaled(5000ms); !bStopsReturned && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(1ms);
        if (!bStopsReturned) {
            // Something else for the window to do, so that a wait left asleep ends.
            bWokenAgain = true;
            PostToUiThread([] {});
        }
    });
    ClickStartButton();
    const bool bReturned = Pump(
        [&] {
            bStopsReturned = bAsked.load() && !IsCurrentProblemPending();
            return bStopsReturned.load();
        },
        Scaled(20000ms));
    engine.join();
    m_simulator.KeyUp(WXK_RIGHT);
    Pump([] { return false; }, 100ms);
    ASSERT_TRUE(bAsked) << "the move to the next problem asked about the running search during the stop";
    ASSERT_TRUE(bReturned) << "both stops returned";
    EXPECT_FALSE(bWokenAgain) << "the first stop's wait slept on after the engine's return";
    LeavePending(number);
}

namespace {

// The nice values of the process's threads as the system lists them.
std::vector<int> NiceValuesOfThreads()
{
    std::vector<int> values;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const std::size_t name = stat.rfind(')');
        if (name == std::string::npos)
            continue;
        // After the name: the state (field 3) ... the nice value (field 19).
        std::istringstream fields(stat.substr(name + 1));
        std::string field;
        for (int i = 3; i <= 19 && fields >> field; ++i)
            if (i == 19)
                values.push_back(std::stoi(field));
    }
    return values;
}

} // namespace

// Every solve thread runs at the problem's priority from its start, not only
// the whole problem's: a defence analysis and a solve from a later position
// are started at the idle level they were given (the system's nice 19); the
// engine is held back until the check is made, so that no thread of its own
// stands at that level yet.
TEST_F(SolveControlTest, EverySolveThreadRunsAtTheProblemsPriority)
{
    struct TCase {
        std::vector<std::pair<const char*, const char*>> moves;
        bool bWhiteToMove;
    };
    const TCase cases[] = {
        {{{"f1", "c4"}}, false},
        {{{"f1", "c4"}, {"g8", "f6"}}, true},
    };
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.moves.size());
        for (const auto& [from, to] : c.moves)
            DragPiece(from, to);
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->IsWhiteToMove(), c.bWhiteToMove) << "the moves were made";
        problem->m_nThreadPriority = -15;
        const std::vector<int> before = NiceValuesOfThreads();
        ASSERT_EQ(std::count(before.begin(), before.end(), 19), 0);
        struct THeldStart {
            THeldStart() { SetSolveThreadStartDelayForTesting(5s); }
            ~THeldStart() { SetSolveThreadStartDelayForTesting(0ms); }
        } held;
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, 100ms);
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            m_simulator.Char(WXK_F5);
            pressed = Pump([] { return IsCurrentProblemPending(); }, Scaled(std::chrono::milliseconds(1500)));
            if (!pressed)
                m_frame->ReclaimKeyboardFocus();
        }
        ASSERT_TRUE(pressed) << "F5 started no solve";
        EXPECT_TRUE(Pump(
            [] {
                const std::vector<int> nice = NiceValuesOfThreads();
                return std::count(nice.begin(), nice.end(), 19) != 0;
            },
            2s))
            << "the solve thread runs at the problem's priority before its engine starts";
        problem->m_nThreadPriority = kThreadPriorityBelowNormal;
        // The solve is stopped once it runs, as a user stops it.
        const TCountedSolve kind = c.bWhiteToMove ? TCountedSolve::FromPosition : TCountedSolve::DefenceSearch;
        ASSERT_TRUE(Pump([kind] { return SolveShared().board.Running(kind) != 0; }, Scaled(15s)));
        ChooseMenuItem(res::CMD_STOP);
        ASSERT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, Scaled(15s)));
        ReturnToStartPosition(false);
        Pump([] { return false; }, 100ms);
    }
}

// A whole-problem solve whose thread outlives the close's wait for the solve
// threads (held back before its body): the program's end then ends the process
// with its exit code, under the thread, instead of destroying what the thread
// still uses; a normal end after it would stop in std::terminate (a thread
// object still joinable). The close and the end run in a child process.
TEST_F(SolveControlTest, ASolveThreadThatOutlivesTheClosesWaitLetsTheProgramEndWithItsExitCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetSolveThreadStartDelayForTesting(20s);
            for (int attempt = 0; attempt < 3 && !IsCurrentProblemPending(); ++attempt) {
                m_simulator.Char(WXK_F5);
                if (!Pump([] { return IsCurrentProblemPending(); }, Scaled(std::chrono::milliseconds(1500))))
                    m_frame->ReclaimKeyboardFocus();
            }
            if (!IsCurrentProblemPending()) {
                std::fprintf(stderr, "F5 started no solve\n");
                std::_Exit(4);
            }
            m_frame->Close();
            if (RunningSolveThreadCount() != 1) {
                std::fprintf(stderr, "the solve thread ended within the close's wait\n");
                std::_Exit(5);
            }
            EndProcessIfSolveThreadsRun(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "");
}
