#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>
#include <optional>
#include <atomic>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/navigation.h"
#include "app/settings.h"
#include "app/progress_callback.h"
#include "app/progress_panel.h"
#include "engine/runner/scheduler_level.h"
#include "app/solve_control.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "app/app.h"
#include "app/external_programs.h"
#include "app/document_window.h"
#include "app/board_painter.h"
#include "board/square_geometry.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/regression_log.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"
#include "tablebase/lichess_cache.h"
#include "tablebase/lichess_answer.h"
#include <wx/dcmemory.h>

namespace {
using namespace std::chrono_literals;

class WindowFaultsTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    WindowFaultsTest() : TOnPrivateDisplay("tq_window_faults") {}
    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }
    void Open(const char* text)
    {
        OpenShellOn(text, "faults.cp");
        if (HasFatalFailure())
            return;
        m_frame->Raise();
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
        Pump([] { return false; }, 200ms);
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, 100ms);
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_simulator.Char(key, modifiers);
        Pump([] { return false; }, 300ms);
    }
    static std::wstring Status()
    {
        return SolveShared().status.Message();
    }
    // The register count the window shows.
    static std::uint32_t TempRegisterEntriesShown() { return SolveShared().status.Lock()->m_nTempRegisterEntries; }
    bool WaitForSolves(std::chrono::milliseconds limit = 60s)
    {
        return Pump(
            [] {
                return RunningSolveThreadCount() == 0 && !IsAnySolvePending() &&
                       !SolveShared().mainVariantPlay.IsActive();
            },
            limit);
    }
    void OpenSample()
    {
        std::ifstream in(ShippedDataFolder() / "sample_problems.cp", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Open(text.c_str());
    }
    void GoTo(std::int32_t number)
    {
        GoToProblemNumberText(std::to_wstring(number));
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), number);
    }
    // A real click at a point of the client area.
    void Click(const wxPoint& client)
    {
        m_simulator.MouseMove(m_frame->ClientToScreen(client));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick();
        Pump([] { return false; }, 200ms);
    }
    // A click on the start/stop button, and the wait for the solve's end.
    void StopByClick()
    {
        const wxRect button = m_frame->Layout().startStop;
        Click(wxPoint(button.x + button.width / 2, button.y + button.height / 2));
        EXPECT_TRUE(WaitForSolves(20s));
    }
    // Problem 181 of the sample (#4) asked for all keys in seven moves: a
    // solve of many seconds, started with Shift+F5.
    void StartLongSolve()
    {
        GoTo(181);
        m_frame->RunCommand(res::CMD_POSITION_SETTING);
        for (int i = 0; i < m_ups; ++i)
            m_frame->RunCommand(res::CMD_STIPULATION_UP);
        ASSERT_EQ(DisplayedProblem().currentProblem.load()->m_shPlies, 7 + 2 * m_ups);
        Press(WXK_F5, wxMOD_SHIFT);
        ASSERT_TRUE(IsCurrentProblemPending());
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        ASSERT_TRUE(Pump([problem] { return !problem->Run().m_counters.IsEngineIdle(); }, 10s));
    }
    // A real drag of the piece on one square to another.
    void DragPiece(const char* from, const char* to) { DragPieceWith(m_simulator, from, to); }
    static wxPoint Centre(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    bool IsMenuItemEnabled(int id)
    {
        RefreshMenuStateNow(m_frame->Menus());
        wxMenuItem* item = m_frame->Menus().menus.menuBar ? m_frame->Menus().menus.menuBar->FindItem(id) : nullptr;
        return item && item->IsEnabled();
    }
    int m_ups = 3;
    wxUIActionSimulator m_simulator;
};

// With 4 threads on 2 levels the panel numbers the second level's workers
// 1 to 16 (from their branch ids); a worker that ends gives its number back,
// so that following a thread by its number shows a running one.
TEST_F(WindowFaultsTest, TheProgressPanelNumbersOnlyRunningThreads)
{
    OpenSample();
    ASSERT_FALSE(HasFatalFailure());
    SolveShared().threadCount.Choose(4);
    EditSettings().multithreadingLevels = 2;
    m_ups = 5; // a mate in nine: the second level runs
    StartLongSolve();
    ASSERT_FALSE(HasFatalFailure());
    // Following thread 1 (a click on the upper half of the thread indicator)
    // lets every report reach the numbering.
    ASSERT_TRUE(Pump([this] { return !m_frame->Layout().peekedThread.IsEmpty(); }, sanitizerbuild::Scaled(10s)));
    const wxRect indicator = m_frame->Layout().peekedThread;
    Click(wxPoint(indicator.x + indicator.width / 2, indicator.y + 2));
    ASSERT_EQ(SolveShared().peekedThread.Index(), 1);
    const std::int32_t number = DisplayedProblem().currentProblemNumber.load();
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->m_byMultithreadingLevels, 2);
    // A bound, not a measure: on a loaded machine the second level's first
    // report can take many seconds to come.
    ASSERT_TRUE(Pump([number] { return !ThreadNumbersInUse(number).empty(); }, sanitizerbuild::Scaled(60s)))
        << "the second level reports";
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until && IsCurrentProblemPending()) {
        Pump([] { return false; }, 50ms);
        const std::vector<std::int16_t> numbers = ThreadNumbersInUse(number);
        ASSERT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "each number once";
        for (const std::int16_t n : numbers)
            ASSERT_TRUE(n >= 1 && n <= 16) << n;
    }
    StopByClick();
    ASSERT_FALSE(IsCurrentProblemPending());
    EXPECT_TRUE(ThreadNumbersInUse(number).empty()) << "every worker has ended";
}


// The keys of the direct-mate fixture for a FEN placement.
std::set<std::string> FixtureKeys(const std::string& placement)
{
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/directmates.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.compare(0, placement.size() + 1, placement + " ") != 0)
            continue;
        std::istringstream fields(line);
        std::string fen, moves, keys;
        std::getline(fields, fen, '\t');
        std::getline(fields, moves, '\t');
        std::getline(fields, keys, '\t');
        std::set<std::string> result;
        std::istringstream words(keys);
        for (std::string key; words >> key;)
            result.insert(key);
        return result;
    }
    return {};
}

// Alt+F5 plays the whole main variant; when it ends in mate the status is the
// report of the last solve, White's mating move with its time; the problem's
// stored variants are left as they were (none here, so there is no main
// variant to show, and the problem is not modified).
TEST_F(WindowFaultsTest, AltF5EndsWithTheMatingMoveItsTimeAndTheVariantsAsTheyWere)
{
    const char* placement = "8/4k3/R7/R2P4/8/1R5R/6r1/4K3";
    const std::set<std::string> keys = FixtureKeys(placement);
    ASSERT_EQ(keys, std::set<std::string>{"b3b7"});
    Open((std::string("UTF-8\n\n1 #2\n{\n\tFEN: ") + placement + "\n}\n").c_str());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_SHOW_MAIN_VARIANT)) << "no main variant yet";
    Press(WXK_F5, wxMOD_ALT);
    ASSERT_TRUE(
        Pump([] { return SolveShared().mainVariantPlay.IsRunning() || IsCurrentProblemPending(); }, 5s));
    ASSERT_TRUE(WaitForSolves());
    Pump([] { return false; }, 300ms);
    const std::string status = WideToNarrow(Status());
    EXPECT_TRUE(std::regex_search(status, std::regex(R"(^[KQRBN][a-h][1-8]-[a-h][1-8]x.* \(\d+(\.\d+)? sec\.\)$)")))
        << status;
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->m_shPliesLeft, 0) << "the line ends in mate";
    EXPECT_TRUE(DisplayedProblem().currentProblem.load()->m_variants.empty());
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_SHOW_MAIN_VARIANT));
}

// A checking threat is written as the plain move in the status, and a move
// taken back waits greyed among the moves made with its plain text (marks
// belong to the moves made).
TEST_F(WindowFaultsTest, ThreatsAndMovesTakenBackArePlain)
{
    Open("UTF-8\n\n"
         "1 #3\n{\n\tFEN: r5k1/5ppp/8/8/8/8/4R3/1K2R3\n}\n\n"
         "2 #2\n{\n\tFEN: k7/8/2K5/8/8/8/8/7R\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    // After Kc1 (and a black pass) White has no mate in one: the only check,
    // Re8+, is taken by the rook on a8. Re2-e8+ Rxe8 Rxe8 mates in two (the
    // king on g8 is walled in by its pawns): a checking threat, written as the
    // plain move, its length after it.
    DragPiece("b1", "c1");
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "r5k1/5ppp/8/8/8/8/4R3/2K1R3");
    const std::wstring status = Status();
    EXPECT_NE(status.find(L"threat: "), std::wstring::npos) << WideToNarrow(status);
    EXPECT_NE(status.find(L"Re2-e8"), std::wstring::npos) << WideToNarrow(status);
    EXPECT_EQ(status.find(L"Re2-e8+"), std::wstring::npos) << WideToNarrow(status);
    EXPECT_NE(status.find(L"(#2)"), std::wstring::npos) << WideToNarrow(status);

    Press(WXK_RIGHT);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    // Rh8 checks; the king escapes to a7 (b7 is the king's on c6).
    DragPiece("h1", "h8");
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "k6R/8/2K5/8/8/8/8/8");
    Render();
    ASSERT_FALSE(m_frame->Layout().movesCellTexts.empty());
    EXPECT_EQ(m_frame->Layout().movesCellTexts.front(), "Rh1-h8+");
    Click(Centre(m_frame->Layout().undo));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(),
              DisplayedProblem().currentProblem.load()->GetStartPosition());
    Render();
    ASSERT_EQ(m_frame->Layout().movesToRedoListed, 1);
    EXPECT_EQ(m_frame->Layout().movesCellTexts.back(), "Rh1-h8") << "greyed, waiting to be redone";
}

// Board clicks: the stipulation box's lower half starts one pixel past half its top-to-bottom
// distance; a drag is refused only while a found move is shown, not while a solve thread merely
// holds the animation counter.
TEST_F(WindowFaultsTest, TheStipulationBoxSplitsAtHalfItsSpanAndOnlyAShownMoveStopsADrag)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/4K3/8/8/8/8/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    Render();
    const wxRect box = m_frame->Layout().stipulation;
    ASSERT_FALSE(box.IsEmpty());
    const int half = (box.GetBottom() - box.y) / 2;
    ASSERT_EQ(problem->m_shPlies, 3);
    Click(wxPoint(box.x + box.width / 2, half + 1));
    EXPECT_EQ(problem->m_shPlies, 1) << "one move less below the half line";
    Click(wxPoint(box.x + box.width / 2, half));
    EXPECT_EQ(problem->m_shPlies, 3) << "one move more on it";
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    ASSERT_FALSE(m_frame->View().board.positionSettingMode);

    // The closing pause of a shown move: the move stands, the board is free.
    SolveShared().board.EnterBoardAnimation();
    SolveShared().board.MovePlayed();
    DragPiece("a1", "a7");
    SolveShared().board.LeaveBoardAnimation();
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "4k3/R7/4K3/8/8/8/8/8");
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), problem->GetStartPosition());
    SolveShared().board.EnterBoardAnimation();
    DragPiece("a1", "a7");
    SolveShared().board.LeaveBoardAnimation();
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), problem->GetStartPosition()) << "a shown move holds the board";
}

// In English the tip over the next-problem arrow reads in English alone.
TEST_F(WindowFaultsTest, AnEnglishTipShowsNoPolishText)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/4K3/8/8/8/8/R7\n}\n\n2 #2\n{\n\tFEN: 7k/8/8/8/8/8/8/K6Q\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
    ASSERT_TRUE(Pump([this] { return m_frame->Menus().tooltipsCreated; }, 10s));
    m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(615, 12)));
    Pump([] { return false; }, 300ms);
    EXPECT_EQ(m_frame->GetToolTipText(), L"Next problem");
    m_frame->RunCommand(res::CMD_LANGUAGE_POLISH);
    m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
    Pump([] { return false; }, 200ms);
    m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(615, 12)));
    Pump([] { return false; }, 300ms);
    EXPECT_EQ(m_frame->GetToolTipText(), wxString::FromUTF8("Następny problem"));
    SetLanguageId(1);
}

// The count below the start button is the displayed problem's own.
TEST_F(WindowFaultsTest, TheRegisterCountBelowTheStartButtonFollowsTheDisplayedProblem)
{
    OpenSample();
    ASSERT_FALSE(HasFatalFailure());
    StartLongSolve();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Pump([] { return TempRegisterEntriesShown() > 0; }, 10s))
        << "the solve fills the register";
    StopByClick();
    // A key found before the stop is shown by the solve's own thread, to its end.
    ASSERT_TRUE(Pump([] { return SolveShared().board.Running(TCountedSolve::WholeProblem) == 0 &&
                                 !SolveShared().board.IsMoveBeingPlayed(); }, 5s));
    const std::uint32_t solved = DisplayedProblem().currentProblem.load()->GetTemporaryRegister()->GetCount();
    ASSERT_GT(solved, 0u);
    Press(WXK_RIGHT);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 182);
    const TAggregatedTemporaryChessboardRegister* reg =
        DisplayedProblem().currentProblem.load()->GetTemporaryRegister();
    EXPECT_EQ(TempRegisterEntriesShown(), reg ? reg->GetCount() : 0u);
    EXPECT_LT(TempRegisterEntriesShown(), solved);
    Press(WXK_LEFT);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 181);
    EXPECT_EQ(TempRegisterEntriesShown(),
              DisplayedProblem().currentProblem.load()->GetTemporaryRegister()->GetCount());
}

// Escape on the question whether to reload the file changed outside answers No.
TEST_F(WindowFaultsTest, EscapeOnTheReloadQuestionKeepsTheOpenCollection)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    // The boxes are the toolkit's own from here on, answered by real keys.
    SetMessageBoxHandler({});
    std::this_thread::sleep_for(1100ms); // a later modification time
    std::ofstream(m_dir / "faults.cp", std::ios::trunc)
        << "UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n\n2 #2\n{\n\tFEN: k7/8/2K5/8/8/8/8/7R\n}\n";
    // The user: once the question stands on the screen, points at it and
    // presses Escape (the box runs its own loop, in which idle time comes).
    struct TUser {
        wxUIActionSimulator& simulator;
        bool pressed = false;
        bool timedOut = false;
        std::optional<std::chrono::steady_clock::time_point> seen;
        void OnIdle(wxIdleEvent& event)
        {
            event.Skip();
            event.RequestMore();
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen())
                    continue;
                // A key that never arrives must not leave the box waiting for ever.
                if (pressed && std::chrono::steady_clock::now() - *seen > 10s) {
                    timedOut = true;
                    DismissOpenMessageBoxes();
                    continue;
                }
                if (!seen) {
                    seen = std::chrono::steady_clock::now();
                    simulator.MouseMove(dialog->GetScreenRect().GetTopLeft() + wxPoint(20, 20));
                } else if (!pressed && std::chrono::steady_clock::now() - *seen > 500ms) {
                    pressed = true;
                    simulator.Char(WXK_ESCAPE);
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    } user{m_simulator, false, false, std::nullopt};
    wxTheApp->Bind(wxEVT_IDLE, &TUser::OnIdle, &user);
    // The program's idle handler looks at the file; here the test does.
    PollOpenCollectionFile(m_frame);
    wxTheApp->Unbind(wxEVT_IDLE, &TUser::OnIdle, &user);
    EXPECT_TRUE(user.pressed) << "the question was asked";
    EXPECT_FALSE(user.timedOut) << "the box took the key";
    EXPECT_EQ(g_openCollection.m_problems.size(), 1u) << "not reloaded";
}

// The file changes again while its reload question stands: the question is not asked a second
// time on top of the first.
TEST_F(WindowFaultsTest, AChangeWhileTheReloadQuestionStandsIsNotAskedAgainOnTopOfIt)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    SetMessageBoxHandler({});
    const auto rewrite = [this](int problems) {
        std::this_thread::sleep_for(1100ms); // a later modification time
        std::ofstream out(m_dir / "faults.cp", std::ios::trunc);
        out << "UTF-8\n";
        for (int i = 1; i <= problems; ++i)
            out << "\n" << i << " #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n";
    };
    rewrite(2);
    struct TUser {
        wxUIActionSimulator& simulator;
        std::function<void()> changeAgain;
        wxWindow* frame;
        int mostOpen = 0;
        bool changed = false;
        bool pressed = false;
        std::optional<std::chrono::steady_clock::time_point> seen{};
        void OnIdle(wxIdleEvent& event)
        {
            event.Skip();
            event.RequestMore();
            int open = 0;
            wxDialog* shown = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShownOnScreen())
                    ++open, shown = dialog;
            mostOpen = std::max(mostOpen, open);
            if (open > 1) {
                DismissOpenMessageBoxes();
                return;
            }
            if (shown == nullptr)
                return;
            if (!changed) {
                changed = true;
                changeAgain();
                // The program's idle handler looks at the file; here the user's does.
                PollOpenCollectionFile(frame);
                seen = std::chrono::steady_clock::now();
                simulator.MouseMove(shown->GetScreenRect().GetTopLeft() + wxPoint(20, 20));
            } else if (!pressed && std::chrono::steady_clock::now() - *seen > 500ms) {
                pressed = true;
                simulator.Char(WXK_ESCAPE);
            } else if (pressed && std::chrono::steady_clock::now() - *seen > 10s) {
                DismissOpenMessageBoxes();
            }
            std::this_thread::sleep_for(1ms);
        }
    } user{m_simulator, [&] { rewrite(3); }, m_frame};
    wxTheApp->Bind(wxEVT_IDLE, &TUser::OnIdle, &user);
    PollOpenCollectionFile(m_frame);
    wxTheApp->Unbind(wxEVT_IDLE, &TUser::OnIdle, &user);
    EXPECT_TRUE(user.changed) << "the question was asked";
    EXPECT_EQ(user.mostOpen, 1) << "one question at a time";
    EXPECT_EQ(g_openCollection.m_problems.size(), 1u) << "not reloaded";
}

// Help > Open readme in the program's own window: every line is whole, and
// the files it says stand beside the program are there.
TEST_F(WindowFaultsTest, TheReadmeWindowShowsWholeLinesAndNamesTheFilesWhereTheyAre)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    SetProcessLauncher({[](const std::filesystem::path&) { return false; }, {}});
    std::filesystem::copy_file(std::filesystem::path(TQ_SOURCE_DIR) / "resources" / "help" / kReadmeFile, m_dir / kReadmeFile);
    wxCommandEvent command(wxEVT_MENU, res::CMD_README);
    command.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(command);
    TDocumentWindow* readme = nullptr;
    ASSERT_TRUE(Pump([&readme] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<TDocumentWindow*>(window); shown && shown->IsShown())
                readme = shown;
        return readme != nullptr;
    }, 5s));
    SetProcessLauncher({});
    ASSERT_NE(readme->Text(), nullptr);
    Pump([] { return false; }, 300ms);
    const wxString text = readme->Text()->GetValue();
    int widest = 0;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        widest = std::max(widest, readme->Text()->GetTextExtent(line).x);
    EXPECT_GE(readme->Text()->GetClientSize().x, widest) << "no line runs past the right edge";

    // The section of the files beside the program names only files shipped there.
    std::istringstream lines(text.utf8_string());
    bool inSection = false;
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Files beside the program") {
            inSection = true;
            std::getline(lines, line); // its underline
            continue;
        }
        if (!inSection)
            continue;
        if (line.empty())
            break;
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name.find('.') == std::string::npos)
            continue; // a continued description
        ++named;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TQ_PROGRAM_DIR) / name)) << name;
    }
    EXPECT_GT(named, 0);

    // The menu it names for pausing and stopping holds both commands.
    const std::string said = text.utf8_string();
    const std::string head = "  Pause and Stop       in the ";
    const std::size_t at = said.find(head);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = said.find(" menu", at + head.size());
    ASSERT_NE(end, std::string::npos);
    const std::string menuName = said.substr(at + head.size(), end - at - head.size());
    m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
    wxMenuBar* bar = m_frame->Menus().menus.menuBar;
    ASSERT_NE(bar, nullptr);
    const int menu = bar->FindMenu(menuName);
    ASSERT_NE(menu, wxNOT_FOUND) << menuName;
    for (const int id : {res::CMD_PAUSE, res::CMD_STOP})
        EXPECT_NE(bar->GetMenu(static_cast<std::size_t>(menu))->FindItem(id), nullptr) << menuName << " " << id;
    readme->Destroy();
}

// The two tabs that stand in for the palette when the position has data
// show their labels whole, in a readable font.
TEST_F(WindowFaultsTest, TheTabsInPlaceOfThePaletteShowTheirLabelsWhole)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers()[LichessKeyOfFen(start->GetFENString(false))] = ReadLichessAnswer(
            R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"h1h8","category":"loss","dtz":0,"dtm":0}]})");
    }
    const wxImage image = Render();
    const TMainWindowLayout layout = m_frame->Layout();
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers().clear();
    }
    ASSERT_FALSE(layout.movesTab.IsEmpty());
    wxMemoryDC measure;
    measure.SetFont(*wxNORMAL_FONT);
    const int lineHeight = measure.GetCharHeight();
    for (const wxRect& tab : {layout.movesTab, layout.detailsTab}) {
        // The label's ink: the orange of the chosen tab, the grey of the other.
        int top = image.GetHeight(), bottom = -1, left = image.GetWidth(), right = -1;
        for (int y = tab.GetTop(); y <= tab.GetBottom(); ++y)
            for (int x = tab.GetLeft(); x <= tab.GetRight(); ++x) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                const bool orange = r > g + 30 && g > b + 30;
                const bool grey = r > b + 10 && r < 235 && std::abs(r - g) < 20 && g > b;
                if (orange || grey) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
            }
        ASSERT_GE(bottom, top) << "a label is drawn";
        EXPECT_GE(left, tab.GetLeft() + 3) << "clear of the left frame";
        EXPECT_LE(right, tab.GetRight() - 3) << "clear of the right frame";
        EXPECT_GE(bottom - top + 1, lineHeight) << "at least a line of the window's own font high";
    }
}

// While a solve runs the remaining-moves check box stands whole inside the
// window, also under a theme that draws check boxes larger (here: 40 by 24).
TEST_F(WindowFaultsTest, TheRemainingMovesCheckBoxStandsWholeInTheWindow)
{
    OpenSample();
    ASSERT_FALSE(HasFatalFailure());
    if (wxWindow* box = m_frame->FindWindow(res::CTRL_REMAINING_PLIES_CHECKBOX))
        box->SetMinSize(wxSize(40, 24));
    StartLongSolve();
    ASSERT_FALSE(HasFatalFailure());
    Pump([] { return false; }, 300ms);
    wxCheckBox* box = dynamic_cast<wxCheckBox*>(m_frame->FindWindow(res::CTRL_REMAINING_PLIES_CHECKBOX));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsShown());
    const wxRect rect = box->GetRect();
    const wxSize best = box->GetEffectiveMinSize();
    EXPECT_GE(rect.width, best.x);
    EXPECT_GE(rect.height, best.y);
    EXPECT_GE(rect.x, 0);
    EXPECT_LE(rect.GetRight(), m_frame->GetClientSize().x - 1) << "not cut off at the right edge";
    // A click on it ticks it.
    Click(Centre(rect));
    EXPECT_TRUE(box->GetValue());
    StopByClick();
}

// Stopping while precalculated data are being loaded says why it may take a while.
TEST_F(WindowFaultsTest, StoppingWhileDataAreLoadedSaysThatTheStopMayTakeSeconds)
{
    OpenSample();
    ASSERT_FALSE(HasFatalFailure());
    StartLongSolve();
    ASSERT_FALSE(HasFatalFailure());
    // A load of precalculated data that goes on until the test lets it end.
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    std::atomic<bool> loading{false}, release{false}, seen{false};
    manager.SetLoader([&](TGlobalRegister&, bool, bool) {
        loading = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        return true;
    });
    std::thread loader([&manager] {
        TGlobalRegisterRequest request;
        request.key = 0x24E;
        request.men = 5;
        if (TGlobalRegister* reg = manager.GetRegister(request))
            MarkGlobalRegisterUsed(reg, false);
    });
    ASSERT_TRUE(Pump([&loading] { return loading.load(); }, 5s));
    // What the status says while the stop waits, read beside the window; the
    // load ends once it has been read (or after a while), as a real one would.
    std::thread watcher([&] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!seen && std::chrono::steady_clock::now() < until) {
            if (Status() == L"Global register load pending. Stopping may take a few seconds...")
                seen = true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        release = true;
    });
    const wxRect button = m_frame->Layout().startStop;
    Click(Centre(button));
    EXPECT_TRUE(WaitForSolves(20s));
    watcher.join();
    loader.join();
    manager.SetLoader({});
    manager.Reset(false);
    EXPECT_TRUE(seen.load());
}

// A regression run whose solve its time limit stopped says so in the log.
TEST_F(WindowFaultsTest, ARegressionSolveStoppedByItsTimeLimitIsNotedInTheLog)
{
    // A mate in seven asked for all its keys: a solve of many seconds.
    Open("UTF-8\n\n1 #7 AllSolutions\n{\n\tFEN: 8/1P6/1NK1R3/8/8/8/6pk/4N3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    std::filesystem::remove(RegressionTestLogPath());
    const std::uint32_t limit = SolveTimeLimitSeconds.load();
    SolveTimeLimitSeconds = 1;
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
    m_frame->RunCommand(res::CMD_REGRESSION_TEST);
    const bool ended = Pump(
        [] { return !SolveShared().regression.IsActive() && RunningSolveThreadCount() == 0; }, 60s);
    SolveTimeLimitSeconds = limit;
    ASSERT_TRUE(ended);
    std::ifstream in(RegressionTestLogPath(), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Solving time limit hit: 1 seconds\n"), std::string::npos) << log;
}

// While a regression run is marked active, a whole solve that its time limit stops notes the
// limit in the log only when its problem is still displayed at the end: problem 1's solve, left
// for problem 2 with the next-problem button, writes no such line; problem 2's own does.
TEST_F(WindowFaultsTest, ATimeLimitHitIsNotedOnlyForTheProblemStillDisplayed)
{
    // The opening position as a mate in eight, twice: no solve of it ends before the limit.
    Open("UTF-8\n\n1 #8\n{\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n}\n"
         "\n2 #8\n{\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    const std::uint32_t limit = SolveTimeLimitSeconds.load();
    SolveTimeLimitSeconds = 3;
    SolveShared().regression.Begin();
    // Asked whether to stop the search when going to another problem: No, it runs on.
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
    const auto readLog = [] {
        std::ifstream in(RegressionTestLogPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::filesystem::remove(RegressionTestLogPath());
    Press(WXK_F5);
    const bool bStarted = IsCurrentProblemPending();
    Click(Centre(m_frame->Layout().nextProblem));
    const bool bLeftWhileSolving = DisplayedProblem().currentProblemNumber.load() == 2 && IsAnySolvePending();
    const bool bFirstEnded = WaitForSolves();
    const std::string leftLog = readLog();

    std::filesystem::remove(RegressionTestLogPath());
    Press(WXK_F5);
    const bool bSecondStarted = IsCurrentProblemPending();
    const bool bSecondEnded = WaitForSolves();
    const std::string stayedLog = readLog();
    SolveShared().regression.Stop();
    SolveTimeLimitSeconds = limit;

    ASSERT_TRUE(bStarted && bFirstEnded && bSecondStarted && bSecondEnded);
    ASSERT_TRUE(bLeftWhileSolving) << "problem 2 shown while problem 1 was being solved";
    EXPECT_EQ(leftLog.find("Solving time limit hit"), std::string::npos) << leftLog;
    EXPECT_NE(stayedLog.find("Solving time limit hit: 3 seconds\n"), std::string::npos) << stayedLog;
}

} // namespace
