// The window's commands as a user drives them: a collection opened through
// the file command, navigation, F5 with its report, stop, pause and resume of
// a long solve, closing during a solve, moves made taken back and replayed,
// save, save as and append, and the affinity and status-text mends.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/resource.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "app/collection_commands.h"
#include "app/board_gestures.h"
#include "app/board_painter.h"
#include "app/displayed_problem.h"
#include "app/find_dialog.h"
#include "app/heuristics_dialog.h"
#include "app/language_texts.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/move_animation.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/progress_panel.h"
#include "app/run_states.h"
#include "app/solve_thread_services.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/solve_thread.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/tray_icon.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_mode.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "registers/temporary/solved_register.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "support/mate_search_setup.h"
#include "support/private_display.h"
#include "support/temp_folder.h"
#include "shell_window_fixture.h"
#include "wx_test_app.h"

namespace {

using namespace std::chrono_literals;

// The keys of the direct-mate fixture for a FEN placement ("b3b7", ...).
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

// "b3b7" as the status writes it: "b3-b7" or "b3:b7".
bool StatusNamesKey(const std::wstring& status, const std::string& key)
{
    const std::wstring from = NarrowToWide(key.substr(0, 2));
    const std::wstring to = NarrowToWide(key.substr(2, 2));
    return status.find(from + L"-" + to) != std::wstring::npos || status.find(from + L":" + to) != std::wstring::npos;
}

std::wstring StatusText()
{
    return SolveShared().status.Message();
}

std::string CollectionText(const std::map<std::int32_t, TChessProblem*>& problems)
{
    return WriteCollectionText(problems, true);
}

std::string FileCollectionText(const std::filesystem::path& path)
{
    std::map<std::int32_t, TChessProblem*> problems;
    LoadProblemFile(path.wstring(), problems);
    const std::string text = CollectionText(problems);
    for (auto& [number, problem] : problems)
        delete problem;
    return text;
}

constexpr const char* kStartCollection = "UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";

class SolveCommandsTest : public TShellWindowTest {
protected:
    SolveCommandsTest() : TShellWindowTest("tq_solve_commands") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteSampleAndStart(kStartCollection);
    }

    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }

    static void PumpFor(std::chrono::milliseconds time)
    {
        Pump([] { return false; }, time);
    }

    void OpenWindowWithSample()
    {
        m_frame = new MainFrame(m_start.wstring(), m_displayed);
        m_frame->Show();
        m_frame->StartStartup();
        ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, 20s));
        m_nextPath = m_sample;
        m_frame->RunCommand(res::ACC_OPEN_FILE);
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
        ASSERT_GT(g_openCollection.m_problems.size(), 200u);
    }

    // The key that a whole-problem solve shows is shown by the solve's own
    // thread, and not counted among the shown moves that a later solve waits
    // for: it has been shown once that solve has ended.
    static bool IsKeyShown()
    {
        return SolveShared().board.Running(TCountedSolve::WholeProblem) != 0 ||
               SolveShared().board.IsMoveBeingPlayed();
    }

    // F5 (or Shift+F5) and the wait for its report and key-move animation.
    std::wstring SolveDisplayed(int command)
    {
        m_frame->RunCommand(command);
        EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, 60s));
        return StatusText();
    }

    void GoTo(std::int32_t number)
    {
        GoToProblemNumberText(std::to_wstring(number));
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), number);
    }

    // The engine's progress reports so far: they stand still while the search does.
    static std::uint64_t LastProgress() { return SolveShared().progressReports.Count(); }

    // Problem 181 (#4) asked for all keys in seven moves: a solve of many seconds.
    void StartLongSolve()
    {
        GoTo(181);
        // The stipulation changes in the position-setting mode; the solve leaves it.
        m_frame->RunCommand(res::CMD_POSITION_SETTING);
        for (int i = 0; i < 3; ++i)
            m_frame->RunCommand(res::CMD_STIPULATION_UP);
        ASSERT_EQ(DisplayedProblem().currentProblem.load()->m_shPlies, 13);
        m_frame->RunCommand(res::ACC_ALL_SOLUTIONS);
        ASSERT_TRUE(IsCurrentProblemPending());
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        ASSERT_TRUE(Pump([problem] { return !problem->Run().m_counters.IsEngineIdle(); }, 10s));
        const std::uint64_t first = LastProgress();
        ASSERT_TRUE(Pump([first] { return LastProgress() != first; }, 10s));
    }
};

TEST_F(SolveCommandsTest, F5ShowsTheKeyAndTimeOfATwoMoverAndTheThreatOfAThreeMover)
{
    OpenWindowWithSample();
    EXPECT_NE(StatusText().find(L"The opened file contains "), std::wstring::npos);
    EXPECT_NE(m_frame->GetTitle().ToStdWstring().find(m_sample.wstring()), std::wstring::npos);

    GoTo(2);
    const std::string twoMover = DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true);
    const std::set<std::string> keys = FixtureKeys(twoMover);
    ASSERT_EQ(keys.size(), 1u) << twoMover;
    const std::wstring report = SolveDisplayed(res::ACC_SOLVE);
    EXPECT_TRUE(StatusNamesKey(report, *keys.begin())) << WideToNarrow(report);
    EXPECT_TRUE(std::regex_search(WideToNarrow(report), std::regex(R"( \(\d+(\.\d+)? sec\.\))"))) << WideToNarrow(report);
    // The key stands on the board once shown.
    ASSERT_TRUE(Pump([] { return !IsKeyShown(); }, 5s));
    EXPECT_NE(DisplayedProblem().displayedPosition.load(),
              DisplayedProblem().currentProblem.load()->GetStartPosition());

    GoTo(121);
    const std::set<std::string> threeMoverKeys =
        FixtureKeys(DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true));
    ASSERT_EQ(threeMoverKeys.size(), 1u);
    const std::wstring threeMover = SolveDisplayed(res::ACC_SOLVE);
    EXPECT_TRUE(StatusNamesKey(threeMover, *threeMoverKeys.begin())) << WideToNarrow(threeMover);
    EXPECT_TRUE(std::regex_search(WideToNarrow(threeMover), std::regex(R"(sec\.\); threat: .+ \(#[12]\))")))
        << WideToNarrow(threeMover);
}

TEST_F(SolveCommandsTest, TheSolveRunsWithTheThreadsTheOptionsGive)
{
    OpenWindowWithSample();
    struct TCase {
        std::int32_t problem;
        int threads;
    };
    for (const TCase c : {TCase{2, 3}, TCase{3, 1}, TCase{4, 2}}) {
        SolveShared().threadCount.Choose(c.threads);
        GoTo(c.problem);
        const std::string placement = DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true);
        const std::set<std::string> keys = FixtureKeys(placement);
        ASSERT_FALSE(keys.empty()) << placement;
        const std::wstring report = SolveDisplayed(res::ACC_SOLVE);
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return StatusNamesKey(report, key); }))
            << c.threads << " threads: " << WideToNarrow(report);
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        EXPECT_EQ(int{problem->m_byBoardThreads}, c.threads);
        EXPECT_EQ(problem->HasMultithreadedStartPosition(), c.threads > 1);
        EXPECT_EQ(problem->GetStartPosition()->GetFENString(true), placement);
        ASSERT_TRUE(Pump([] { return !IsKeyShown(); }, 5s));
        EXPECT_EQ(DisplayedProblem().displayedPosition.load()->m_pParent, problem->GetStartPosition())
            << "the key stands on the board";
    }
}

// The register count starts on row 492, over the foot of the start button's image.
TEST_F(SolveCommandsTest, TheRegisterCountStartsOnRow492AndStandsWholeInsideTheWindow)
{
    OpenWindowWithSample();
    for (const std::uint32_t entries : {66u * 1024, 2700000u, 800u}) {
        SolveShared().status.Lock()->m_nTempRegisterEntries = entries;
        const wxImage image = Render();
        const TMainWindowLayout& layout = m_frame->Layout();
        const wxRect counts = layout.registerCounts;
        EXPECT_EQ(counts.GetTop(), 492) << entries;
        EXPECT_LT(counts.GetBottom(), image.GetHeight()) << entries;
        // The text's ink lies inside its rectangle.
        int ink = 0;
        for (int y = counts.GetTop(); y <= counts.GetBottom(); ++y)
            for (int x = counts.GetLeft(); x <= counts.GetRight(); ++x)
                ink += image.GetGreen(x, y) > image.GetRed(x, y) + 60 && image.GetBlue(x, y) < 100;
        EXPECT_GT(ink, 0) << entries;
    }
}

// The status is the result text, the time alone when there is no key; the box says what was not found.
TEST_F(SolveCommandsTest, ASolveWithoutSolutionShowsTheTimeInTheStatusAndSaysSoInItsBox)
{
    // The rook checks on h8, but the king walks away: no mate in one.
    OpenShellOn("UTF-8\n\n1 #1\n{\n\tFEN: k7/8/8/8/8/8/8/K6R\n}\n", "no_mate.cp");
    const std::wstring report = SolveDisplayed(res::ACC_SOLVE);
    EXPECT_TRUE(std::regex_search(WideToNarrow(report), std::regex(R"(^ \(\d+(\.\d+)? sec\.\)$)")))
        << WideToNarrow(report);
    EXPECT_TRUE(Pump([this] { return !m_boxes.empty(); }, 5s));
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().rfind(L"Not found any solutions for #1", 0), 0u) << WideToNarrow(m_boxes.back());
}

TEST_F(SolveCommandsTest, ChoosingTheHeuristicsFirstAsksOnceAndCancelEndsTheSolve)
{
    OpenWindowWithSample();
    GoTo(181); // a mate in 4: its first moves are prepared, so the heuristics are asked for
    const std::set<std::string> keys =
        FixtureKeys(DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true));
    ASSERT_FALSE(keys.empty());
    // The user: answers the dialog the solve thread opened with the button of the moment.
    struct TUser {
        int shown = 0;
        int button = wxID_CANCEL;
        std::chrono::milliseconds thinking{0}; // how long the user looks at the dialog
        std::optional<std::chrono::steady_clock::time_point> seen;
        void OnIdle(wxIdleEvent& event)
        {
            event.Skip();
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<THeuristicsDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal() || dialog->GetReturnCode() != 0)
                    continue;
                if (!seen)
                    seen = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() - *seen < thinking)
                    continue;
                seen.reset();
                ++shown;
                wxCommandEvent press(wxEVT_BUTTON, button);
                press.SetEventObject(dialog->FindWindow(button));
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
    const std::size_t boxesBefore = m_boxes.size();
    const std::wstring cancelled = SolveDisplayed(res::CMD_HEURISTICS_AND_SOLVE);
    PumpFor(300ms); // a box the solve thread posted would show now
    EXPECT_EQ(user.shown, 1);
    EXPECT_TRUE(DisplayedProblem().currentProblem.load()->Run().m_userCommands.IsSolveCancelled());
    EXPECT_TRUE(DisplayedProblem().currentProblem.load()->m_foundSolutions.empty());
    // A cancelled choice reports neither a solution nor the lack of one.
    EXPECT_EQ(cancelled.find(L"Not found"), std::wstring::npos) << WideToNarrow(cancelled);
    EXPECT_EQ(cancelled.find(L"sec.)"), std::wstring::npos) << WideToNarrow(cancelled);
    EXPECT_NE(cancelled.find(L"cancelled"), std::wstring::npos) << WideToNarrow(cancelled);
    EXPECT_EQ(m_boxes.size(), boxesBefore);

    // The time reported leaves out the time the dialog stood open.
    user.button = wxID_OK;
    user.thinking = 1500ms;
    const auto began = std::chrono::steady_clock::now();
    const std::wstring report = SolveDisplayed(res::CMD_HEURISTICS_AND_SOLVE);
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(user.shown, 2);
    EXPECT_TRUE(StatusNamesKey(report, *keys.begin())) << WideToNarrow(report);
    std::smatch time;
    const std::string narrow = WideToNarrow(report);
    ASSERT_TRUE(std::regex_search(narrow, time, std::regex(R"(\((\d+(\.\d+)?) sec\.\))"))) << narrow;
    EXPECT_LE(std::stod(time[1].str()), wallSeconds - 1.5) << narrow;
    // A plain F5 asks nothing.
    SolveDisplayed(res::ACC_SOLVE);
    EXPECT_EQ(user.shown, 2);
}

TEST_F(SolveCommandsTest, OpenSampleFindsTheShippedFileAndOpenDefaultOpensTheDefaultCollectionWithoutMakingIt)
{
    OpenWindowWithSample();
    // The sample compositions as the build ships them beside the program.
    const std::filesystem::path program = TQ_PROGRAM_DIR;
    platform::SetProgramFolder(program);
    m_frame->RunCommand(res::CMD_OPEN_SAMPLE_FILE);
    platform::SetProgramFolder(m_dir);
    EXPECT_EQ(g_openCollection.m_path, (program / "sample_problems.cp").wstring());
    EXPECT_GT(g_openCollection.m_problems.size(), 200u);
    EXPECT_NE(m_frame->GetTitle().ToStdWstring().find(L"sample_problems.cp"), std::wstring::npos);

    // The default collection of the program folder opens as it stands there.
    const support::TTempFolder fresh("tq_fresh_program_folder");
    const std::filesystem::path defaultFile = fresh.Path() / "zoZoduvUvidadur.cp";
    std::ofstream(defaultFile, std::ios::binary) << "UTF-8\n\n9 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    platform::SetProgramFolder(fresh.Path());
    std::size_t boxes = m_boxes.size();
    m_frame->RunCommand(res::CMD_OPEN_DEFAULT_FILE);
    EXPECT_EQ(m_boxes.size(), boxes) << (m_boxes.empty() ? "" : WideToNarrow(m_boxes.back()));
    EXPECT_EQ(g_openCollection.m_path, defaultFile.wstring());
    ASSERT_EQ(g_openCollection.m_problems.size(), 1u);
    EXPECT_EQ(g_openCollection.m_problems.begin()->first, 9);

    // Without it the command opens nothing and makes nothing (the start-up makes it): it says the
    // file cannot be opened, and the two kings stand in without a file.
    std::filesystem::remove(defaultFile);
    boxes = m_boxes.size();
    m_frame->RunCommand(res::CMD_OPEN_DEFAULT_FILE);
    platform::SetProgramFolder(m_dir);
    ASSERT_EQ(m_boxes.size(), boxes + 1);
    EXPECT_EQ(m_boxes.back(), L"Error opening file: " + defaultFile.wstring());
    EXPECT_FALSE(std::filesystem::exists(defaultFile));
    EXPECT_TRUE(g_openCollection.m_path.empty());
    ASSERT_EQ(g_openCollection.m_problems.size(), 1u);
    EXPECT_EQ(g_openCollection.m_problems.begin()->first, 1);
}

TEST_F(SolveCommandsTest, AFileThatCannotBeReadSaysWhyAndLeavesTheTwoKingsWithoutAFile)
{
    OpenWindowWithSample();
    GoTo(150);
    const std::filesystem::path noise = m_dir / "noise.cp";
    {
        std::ofstream out(noise, std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            out.put(static_cast<char>((i * 7919 + 13) % 256));
    }
    // (An empty file, or one of the header, comments and default clauses alone, opens as a
    // new collection: collection_file_commands_test.)
    struct TCase {
        std::filesystem::path file;
        const wchar_t* reason;
    };
    const TCase cases[] = {
        {noise, L""},
        {m_dir / "no such folder" / "gone.cp", L"Error opening file: "},
    };
    for (const TCase& c : cases) {
        m_boxes.clear();
        m_nextPath = c.file;
        m_frame->RunCommand(res::ACC_OPEN_FILE);
        ASSERT_EQ(m_boxes.size(), 1u) << c.file;
        EXPECT_NE(m_boxes[0].find(c.reason), std::wstring::npos) << WideToNarrow(m_boxes[0]);
        if (c.file != noise) {
            EXPECT_NE(m_boxes[0].find(c.file.wstring()), std::wstring::npos) << WideToNarrow(m_boxes[0]);
        }
        // The collection open before is gone; the two kings stand in, without a file.
        EXPECT_EQ(g_openCollection.m_problems.size(), 1u) << c.file;
        EXPECT_TRUE(g_openCollection.m_path.empty()) << c.file;
        EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
        EXPECT_EQ(m_frame->GetTitle().ToStdWstring(), L"Tarnwick - Quillmere");
        EXPECT_EQ(SolveShared().status.Message(), L"Error opening file");
    }
}

TEST_F(SolveCommandsTest, NavigationWrapsAndGoesToNumbersAndBackThroughTheHistory)
{
    OpenWindowWithSample();
    const std::int32_t last = g_openCollection.m_problems.rbegin()->first;
    m_frame->RunCommand(res::ACC_PREVIOUS_PROBLEM);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), last) << "previous wraps from the first to the last";
    long lastProblemStyle = 0;
    m_answer = [&lastProblemStyle](const std::wstring& text, long style) {
        if (text.find(L"This is the last problem.") == std::wstring::npos)
            return wxOK;
        lastProblemStyle = style;
        return wxNO;
    };
    const std::size_t count = g_openCollection.m_problems.size();
    m_frame->RunCommand(res::ACC_NEXT_PROBLEM);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), last) << "next on the last asks and stays";
    EXPECT_EQ(g_openCollection.m_problems.size(), count);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_NE(m_boxes.back().find(L"Do you want to create a new one?"), std::wstring::npos);
    EXPECT_EQ(lastProblemStyle & (wxICON_MASK | wxYES_NO), wxYES_NO) << "Yes and No, no icon";
    m_frame->RunCommand(res::ACC_FIRST_PROBLEM);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    m_frame->RunCommand(res::ACC_NEXT_PROBLEM);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    m_frame->RunCommand(res::ACC_LAST_PROBLEM);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), last);
    GoToProblemNumberText(L"150");
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 150);
    GoToProblemNumberText(L"9999");
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 150) << "a number no problem has changes nothing";
    m_frame->RunCommand(res::CMD_HISTORY_BACK);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), last);
    m_frame->RunCommand(res::CMD_HISTORY_BACK);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    m_frame->RunCommand(res::CMD_HISTORY_FORWARD);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), last);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(),
              DisplayedProblem().currentProblem.load()->GetStartPosition());
}

TEST_F(SolveCommandsTest, PauseStopsTheSearchAndTheClockResumeGoesOnStopEndsTheThread)
{
    OpenWindowWithSample();
    const auto solveAsked = std::chrono::steady_clock::now();
    StartLongSolve();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    m_frame->RunCommand(res::ACC_SOLVE);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back(), L"Search for solution of the current problem is pending") << "a second F5 only tells";
    EXPECT_EQ(RunningSolveThreadCount(), 1u);

    m_frame->RunCommand(res::CMD_PAUSE);
    const auto pauseDone = std::chrono::steady_clock::now();
    PumpFor(400ms);
    const std::uint64_t paused = LastProgress();
    const int clock = ProblemClockSeconds(problem);
    PumpFor(1200ms);
    EXPECT_EQ(LastProgress(), paused) << "a paused search makes no progress";
    EXPECT_EQ(ProblemClockSeconds(problem), clock) << "a paused solve's clock stands";
    EXPECT_GE(clock, 0);
    // The pause lasts two seconds longer than all that came before it since the solve was asked.
    const auto beforePause = pauseDone - solveAsked;
    Pump([&] { return std::chrono::steady_clock::now() - pauseDone >= beforePause + 2s; },
         std::chrono::duration_cast<std::chrono::milliseconds>(beforePause + 10s));

    const double pumpedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pauseDone).count();
    m_frame->RunCommand(res::CMD_RESUME);
    EXPECT_TRUE(Pump([paused] { return LastProgress() != paused; }, 10s)) << "resumed search goes on";

    const auto stopAsked = std::chrono::steady_clock::now();
    m_frame->RunCommand(res::CMD_STOP);
    EXPECT_TRUE(problem->Run().m_counters.IsEngineIdle()) << "stop returns once the engine did";
    EXPECT_FALSE(IsCurrentProblemPending());
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0; }, 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, 5s);
    EXPECT_FALSE(IsStopRequested(problem->m_nNumber));
    // The status is the result text alone (the keys found, the time); the log's format says it was stopped.
    EXPECT_EQ(StatusText().find(L"stopped by user"), std::wstring::npos) << WideToNarrow(StatusText());
    // The time reported leaves the pause out, as the clock does: the solve ran within the wall time,
    // and the time pumped between Pause and Resume is not in it (the text cuts, never rounds up).
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - solveAsked).count();
    const std::string status = WideToNarrow(StatusText());
    std::smatch time;
    ASSERT_TRUE(std::regex_search(status, time, std::regex(R"(\((\d+(\.\d+)?) sec\.\))"))) << status;
    EXPECT_LE(std::stod(time[1].str()), wallSeconds - pumpedSeconds + 0.01) << status;
}

// The solve thread writes its start position (depth, checks): the window
// shows and reads a copy taken before the thread started, here and after a
// visit to another problem, and the start position itself once the solve ended.
TEST_F(SolveCommandsTest, TheWindowShowsACopyOfTheStartPositionWhileItIsSolved)
{
    OpenWindowWithSample();
    GoTo(181);
    const std::string placement = DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true);
    m_answer = [](const std::wstring& text, long style) {
        if (text.find(L"Do you want to stop this task?") != std::wstring::npos)
            return wxNO; // let it run
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    StartLongSolve();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, problem->GetStartPosition()) << "the window does not read what the solve writes";
    EXPECT_EQ(shown, ShownStartPosition(problem));
    EXPECT_EQ(shown->GetFENString(true), placement);
    EXPECT_EQ(shown->m_pSearchContext, nullptr);
    (void)Render();

    GoTo(2);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), DisplayedProblem().currentProblem.load()->GetStartPosition())
        << "problem 2 is not solved";
    GoTo(181);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), shown)
        << "back on the solved problem, the copy is shown again";
    (void)Render();

    // A stopped solve may already have found a key, which is then played on the board.
    m_frame->RunCommand(res::CMD_STOP);
    const auto onStartPosition = [problem] {
        const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
        const TChessboard* start = problem->GetStartPosition();
        return displayed && (displayed == start || displayed->m_pParent == start);
    };
    EXPECT_TRUE(Pump([&] { return RunningSolveThreadCount() == 0 && !IsKeyShown() &&
                                  ShownStartPosition(problem) == problem->GetStartPosition(); }, 10s))
        << "the copy goes once the solve has ended";
    EXPECT_TRUE(Pump(onStartPosition, 2s)) << "the start position (or its key) is shown again";
    EXPECT_EQ(problem->GetCurrentPosition(), DisplayedProblem().displayedPosition.load());
}

// Back on a problem being solved, the window shows and validates its copy of
// the start position: the start position itself, which the solve reads, is
// not written. The start of a solve is set up here without its thread, so
// that any write would stand: a count the validation rebuilds from the
// squares is put out of step, and must stay so.
TEST_F(SolveCommandsTest, ComingBackToAProblemBeingSolvedWritesNotItsStartPosition)
{
    OpenWindowWithSample();
    GoTo(181);
    m_answer = [](const std::wstring& text, long style) {
        if (text.find(L"Do you want to stop this task?") != std::wstring::npos)
            return wxNO; // let it run
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    const bool savedShowMainVariant = Settings().showMainVariant;
    EditSettings().showMainVariant = true; // the display of the main variant validates the shown position
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* start = problem->GetStartPosition();
    const std::uint64_t solveId = NewSolveId();
    MarkCurrentProblemPending(true);
    BeginStartPositionCopy(*problem, solveId);
    const BYTE queens = start->m_nWhiteQueens;
    start->m_nWhiteQueens = static_cast<BYTE>(queens + 5);

    GoTo(2);
    GoTo(181);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), ShownStartPosition(problem));
    EXPECT_NE(ShownStartPosition(problem), start);
    EXPECT_EQ(start->m_nWhiteQueens, queens + 5) << "the start position being solved was validated";
    EXPECT_EQ(ShownStartPosition(problem)->m_nWhiteQueens, queens) << "the copy is what the window validates";

    start->m_nWhiteQueens = queens;
    EndStartPositionCopy(*problem, solveId, start);
    MarkCurrentProblemPending(false);
    EditSettings().showMainVariant = savedShowMainVariant;
}

// A solve thread the system cannot start: the solve ends as an error on its
// thread would (the problem leaves the pending sets, the warning box names
// the failure), no paint waits for a start position, and the window paints;
// the next F5 solves.
TEST_F(SolveCommandsTest, ASolveWhoseThreadCannotStartEndsWithItsErrorAndTheWindowStillPaints)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    struct TFailedStarts {
        TFailedStarts() { SetSolveThreadStartFailureForTesting(true); }
        ~TFailedStarts() { SetSolveThreadStartFailureForTesting(false); }
    };
    // The plies played before F5: none (the whole-problem solve), a white move (the defence search).
    for (const int plies : {0, 1}) {
        if (plies == 1) {
            TMove moves[kMaxMoves] = {};
            ASSERT_GT(GenerateLegalWhiteMoves(*problem->GetStartPosition(), moves), 0);
            ASSERT_TRUE(MakeMoveOnBoard(moves[0]));
        }
        m_boxes.clear();
        {
            const TFailedStarts failing;
            m_frame->RunCommand(res::ACC_SOLVE);
        }
        EXPECT_FALSE(IsCurrentProblemPending()) << plies;
        EXPECT_FALSE(SolveShared().paints.IsStartPositionAwaited()) << plies;
        EXPECT_EQ(RunningSolveThreadCount(), 0u) << plies;
        // The start may have replaced the start position for another thread count.
        TChessboard* start = problem->GetStartPosition();
        EXPECT_EQ(ShownStartPosition(problem), start) << "no copy stands for a solve that never ran";
        (void)Render();
        ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, 5s)) << plies;
        EXPECT_NE(m_boxes.back().find(L"could not be started"), std::wstring::npos) << WideToNarrow(m_boxes.back());
        if (plies == 1)
            m_frame->RunCommand(res::CMD_MOVE_BACK);
        ASSERT_EQ(DisplayedProblem().displayedPosition.load(), start);
    }
    const std::set<std::string> keys = FixtureKeys(problem->GetStartPosition()->GetFENString(true));
    ASSERT_EQ(keys.size(), 1u);
    const std::wstring report = SolveDisplayed(res::ACC_SOLVE);
    EXPECT_TRUE(StatusNamesKey(report, *keys.begin())) << WideToNarrow(report);
}

// A solve's start awaits its thread's showing of the start position; a paint
// meanwhile draws the window as it stands and waits for no thread. A helper
// keeps the promise only if the paint has not come back long after, so a paint
// that waits ends instead of hanging the test, and is told apart.
TEST_F(SolveCommandsTest, APaintWhileTheStartPositionIsAwaitedDrawsAtOnce)
{
    OpenWindowWithSample();
    GoTo(2);
    TStartPositionPromise awaited = SolveShared().paints.PromiseStartPosition();
    std::mutex lock;
    std::condition_variable painted;
    bool bPainted = false;
    bool bKeptByHelper = false;
    std::thread helper([&, promise = awaited]() mutable {
        std::unique_lock held(lock);
        if (!painted.wait_for(held, 60s, [&] { return bPainted; })) {
            bKeptByHelper = true;
            promise.Keep();
        }
    });
    SolveShared().paints.ExpectFullPaint();
    const wxImage image = Render();
    const bool bStillAwaited = SolveShared().paints.IsStartPositionAwaited();
    {
        const std::lock_guard held(lock);
        bPainted = true;
    }
    painted.notify_all();
    helper.join();
    EXPECT_FALSE(bKeptByHelper) << "the paint waited for the start position";
    EXPECT_TRUE(bStillAwaited);
    EXPECT_TRUE(SolveShared().paints.HasFullPaintEnded());
    EXPECT_TRUE(image.IsOk());
    awaited.Keep();
    EXPECT_FALSE(SolveShared().paints.IsStartPositionAwaited());
}

TEST_F(SolveCommandsTest, ClosingTheWindowDuringASolveEndsItWithinTwoSeconds)
{
    OpenWindowWithSample();
    StartLongSolve();
    const auto closing = std::chrono::steady_clock::now();
    m_frame->Close();
    const bool gone = Pump([this] { return RunningSolveThreadCount() == 0 && wxTheApp->IsScheduledForDestruction(m_frame); }, 5s);
    const auto elapsed = std::chrono::steady_clock::now() - closing;
    EXPECT_TRUE(gone);
    EXPECT_LT(elapsed, 2s);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_NE(m_boxes.back().find(L"Search for solution is pending for 1 problem(s)."), std::wstring::npos);
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

namespace {

// What the calling thread has used of the processor and how often it has given
// it up by itself (to sleep or to wait).
struct TThreadUsage {
    std::chrono::microseconds processor{0};
    long wakeUps = 0;
};

TThreadUsage ThisThreadsUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto micros = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return {micros(usage.ru_utime) + micros(usage.ru_stime), usage.ru_nvcsw};
}

} // namespace

// The close waits, with no time limit, until a regression run's thread has
// left its run, the window answering meanwhile (a task another thread hands
// it runs), and then for the solve threads to end. Between its looks the
// window's thread sleeps until something ends or comes, instead of spinning
// or looking every few milliseconds.
TEST_F(SolveCommandsTest, TheCloseWaitsForTheRunsThreadAndTheSolveThreadsAsleepWhileTheWindowAnswers)
{
    OpenWindowWithSample();
    constexpr auto kRunEnds = 1000ms;
    constexpr auto kThreadEnds = 500ms;
    std::atomic<bool> bAnswered{false};
    std::atomic<bool> bLeftRunLast{false};
    SolveShared().regression.Begin();
    // A run's thread as the close meets it: busy until a while after the close has stopped the run.
    StartSolveThread(
        [&] {
            const bool busyBefore = SolveShared().regression.MarkThreadBusy();
            while (SolveShared().regression.IsActive())
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(kRunEnds / 2);
            PostToUiThread([&] { bAnswered = true; });
            std::this_thread::sleep_for(kRunEnds / 2);
            bLeftRunLast = bAnswered.load();
            SolveShared().regression.RestoreThreadBusy(busyBefore);
            std::this_thread::sleep_for(kThreadEnds);
        },
        std::nullopt);
    ASSERT_TRUE(Pump([] { return SolveShared().regression.IsThreadBusy(); }, 5s));
    const TThreadUsage before = ThisThreadsUsage();
    wxTheApp->CallAfter([this] { m_frame->Close(); });
    const bool gone =
        Pump([this] { return RunningSolveThreadCount() == 0 && wxTheApp->IsScheduledForDestruction(m_frame); }, 20s);
    const TThreadUsage after = ThisThreadsUsage();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(bLeftRunLast) << "the window ran the task while the close waited for the run";
    EXPECT_FALSE(SolveShared().regression.IsThreadBusy());
    const auto processor = std::chrono::duration_cast<std::chrono::milliseconds>(after.processor - before.processor);
    const long wakeUps = after.wakeUps - before.wakeUps;
    std::printf("the window's thread used %lld ms of the processor and woke %ld times during the close\n",
                static_cast<long long>(processor.count()), wakeUps);
    // A spin uses the processor for the whole wait; a look every 2 ms wakes 250 times in the threads' last 500 ms.
    EXPECT_LT(processor, kRunEnds / 4);
    EXPECT_LT(wakeUps, 100);
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

TEST_F(SolveCommandsTest, MovesMadeAreTakenBackAndReplayed)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* start = problem->GetStartPosition();
    TMove moves[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalWhiteMoves(*start, moves), 0);
    ASSERT_TRUE(MakeMoveOnBoard(moves[0]));
    TChessboard* afterWhite = DisplayedProblem().displayedPosition.load();
    TMove replies[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalBlackMoves(*afterWhite, replies), 0);
    ASSERT_TRUE(MakeMoveOnBoard(replies[0]));
    const std::array<BYTE, 64> twoPlies = [] {
        std::array<BYTE, 64> squares{};
        for (int s = 0; s < 64; ++s)
            squares[s] = DisplayedProblem().displayedPosition.load()->m_aBoard[s];
        return squares;
    }();

    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    ASSERT_EQ(DisplayedProblem().redoLists[2].moves.size(), 2u);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start) << "nothing left to take back";

    m_frame->RunCommand(res::CMD_REDO_MOVE);
    m_frame->RunCommand(res::CMD_REDO_MOVE);
    EXPECT_TRUE(DisplayedProblem().redoLists[2].moves.empty());
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(DisplayedProblem().displayedPosition.load()->m_aBoard[s], twoPlies[static_cast<std::size_t>(s)]) << s;

    // Another move after taking one back drops the moves to replay.
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    ASSERT_EQ(DisplayedProblem().redoLists[2].moves.size(), 1u);
    const BYTE count = GenerateLegalBlackMoves(*DisplayedProblem().displayedPosition.load(), replies);
    ASSERT_GT(count, 1);
    ASSERT_TRUE(MakeMoveOnBoard(replies[1]));
    EXPECT_TRUE(DisplayedProblem().redoLists[2].moves.empty());
    for (const std::wstring& box : m_boxes)
        EXPECT_EQ(box.find(L"Illegal move"), std::wstring::npos);
}

TEST_F(SolveCommandsTest, SaveSaveAsAndAppendWriteFilesThatReadBackEqual)
{
    OpenWindowWithSample();
    const std::string opened = CollectionText(g_openCollection.m_problems);
    m_frame->RunCommand(res::ACC_SAVE);
    EXPECT_EQ(FileCollectionText(m_sample), opened);

    m_nextPath = m_dir / "copy.cp";
    m_frame->RunCommand(res::CMD_SAVE_AS);
    EXPECT_EQ(g_openCollection.m_path, m_nextPath.wstring());
    EXPECT_EQ(FileCollectionText(m_nextPath), opened);
    EXPECT_NE(m_frame->GetTitle().ToStdWstring().find(m_nextPath.wstring()), std::wstring::npos);

    // One new position and problem 2's position with another stipulation.
    const std::filesystem::path other = m_dir / "other.cp";
    std::ofstream(other) << "UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K2R\n}\n\n"
                            "2 #3\n{\n\tFEN: 8/4k3/R7/R2P4/8/1R5R/6r1/4K3\n}\n";
    const std::size_t before = g_openCollection.m_problems.size();
    m_nextPath = other;
    m_frame->RunCommand(res::CMD_APPEND_PROBLEMS);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back(), L"Appended problems: 1\nMoreover some problems differ only by stipulation (#n): \n"
                              L"2 #2 vs. #3\n\nDo you want to save changes? (select 'No' to reject them)");
    EXPECT_EQ(g_openCollection.m_problems.size(), before + 1);
    EXPECT_EQ(FileCollectionText(m_dir / "copy.cp"), CollectionText(g_openCollection.m_problems));
}

TEST_F(SolveCommandsTest, SaveAsReplacesAnotherFileKeepingItAsItsBackupAndAFailedSaveAsKeepsTheOldName)
{
    OpenWindowWithSample();
    const std::filesystem::path other = m_dir / "other.cp";
    const std::string otherText = "UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K2R\n}\n";
    std::ofstream(other) << otherText;
    const std::wstring title = m_frame->GetTitle().ToStdWstring();

    // A save as that fails says "Error writing to file", and the collection keeps its name.
    m_boxes.clear();
    m_nextPath = m_dir / "no such folder" / "copy.cp";
    m_frame->RunCommand(res::CMD_SAVE_AS);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes[0], L"Error writing to file") << WideToNarrow(m_boxes[0]);
    EXPECT_EQ(g_openCollection.m_path, m_sample.wstring());
    EXPECT_EQ(m_frame->GetTitle().ToStdWstring(), title);

    // Onto another file: no question; the other file now holds the collection, and what it held
    // is its backup.
    m_boxes.clear();
    m_nextPath = other;
    m_frame->RunCommand(res::CMD_SAVE_AS);
    EXPECT_TRUE(m_boxes.empty()) << WideToNarrow(m_boxes.front());
    EXPECT_EQ(g_openCollection.m_path, other.wstring());
    EXPECT_EQ(FileCollectionText(other), CollectionText(g_openCollection.m_problems));
    std::ifstream backup(m_dir / "other.cp.BAK");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), otherText);
    EXPECT_NE(m_frame->GetTitle().ToStdWstring().find(other.wstring()), std::wstring::npos);
}

TEST_F(SolveCommandsTest, UncheckingAProcessorInTheMenuChangesTheAffinity)
{
    OpenWindowWithSample();
    std::uint64_t before = 0, system = 0;
    ASSERT_TRUE(GetAffinityMasks(before, system));
    if (std::popcount(before) < 2)
        GTEST_SKIP() << "needs two processors in the mask";
    int last = 63;
    while (!((before >> last) & 1))
        --last;
    wxMenu* affinity = res::FindAffinitySubmenu(m_frame->Menus().menus.menuBar);
    ASSERT_NE(affinity, nullptr);
    const int id = res::CMD_AFFINITY_FIRST + last;
    ASSERT_TRUE(affinity->IsChecked(id));
    // As a click does: the toolkit flips the mark, then the command arrives.
    auto click = [&] {
        affinity->Check(id, !affinity->IsChecked(id));
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(affinity);
        m_frame->GetEventHandler()->ProcessEvent(event);
    };
    click();
    std::uint64_t removed = 0;
    ASSERT_TRUE(GetAffinityMasks(removed, system));
    EXPECT_EQ(removed, before & ~(std::uint64_t{1} << last));
    EXPECT_FALSE(affinity->IsChecked(id));
    click();
    std::uint64_t restored = 0;
    ASSERT_TRUE(GetAffinityMasks(restored, system));
    EXPECT_EQ(restored, before);
    EXPECT_TRUE(affinity->IsChecked(id));
    for (const std::wstring& box : m_boxes)
        EXPECT_EQ(box.find(L"Settings were changed outside the program"), std::wstring::npos);
}

TEST_F(SolveCommandsTest, AProcessorChosenWhileTheMarksAreOutOfDateOnlyRefreshesTheMarks)
{
    OpenWindowWithSample();
    std::uint64_t before = 0, system = 0;
    ASSERT_TRUE(GetAffinityMasks(before, system));
    if (std::popcount(before) < 2)
        GTEST_SKIP() << "needs two processors in the mask";
    int last = 63;
    while (!((before >> last) & 1))
        --last;
    int other = last - 1;
    while (!((before >> other) & 1))
        --other;
    wxMenu* affinity = res::FindAffinitySubmenu(m_frame->Menus().menus.menuBar);
    ASSERT_NE(affinity, nullptr);
    const int id = res::CMD_AFFINITY_FIRST + last;
    const int otherId = res::CMD_AFFINITY_FIRST + other;
    auto click = [&] {
        affinity->Check(id, !affinity->IsChecked(id));
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(affinity);
        m_frame->GetEventHandler()->ProcessEvent(event);
    };
    // The other processor's mark no longer says what the mask holds.
    affinity->Check(otherId, false);
    m_boxes.clear();
    click();
    std::uint64_t after = 0;
    ASSERT_TRUE(GetAffinityMasks(after, system));
    EXPECT_EQ(after, before) << "the mask stays as it was";
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"Settings were changed outside the program.\nRetry the attempt to change settings."),
              std::wstring::npos)
        << WideToNarrow(m_boxes[0]);
    EXPECT_TRUE(affinity->IsChecked(otherId)) << "the marks are read from the mask again";
    EXPECT_TRUE(affinity->IsChecked(id));
    // A second attempt works on the real mask.
    click();
    ASSERT_TRUE(GetAffinityMasks(after, system));
    EXPECT_EQ(after, before & ~(std::uint64_t{1} << last));
    click();
    ASSERT_TRUE(GetAffinityMasks(after, system));
    EXPECT_EQ(after, before);
}

// The register's count under the start button is drawn while no solve of
// the problem is pending, and, though pending, while a start clears the
// register; the start lowers the flag again.
TEST_F(SolveCommandsTest, RegisterCountIsDrawnWhileAStartClearsTheRegister)
{
    OpenWindowWithSample();
    const auto greenPixels = [](const wxImage& image) {
        int n = 0;
        for (int y = 488; y < std::min(image.GetHeight(), 516); ++y)
            for (int x = 1; x < std::min(image.GetWidth(), 100); ++x)
                n += image.GetGreen(x, y) > image.GetRed(x, y) + 60 && image.GetGreen(x, y) > image.GetBlue(x, y) + 60;
        return n;
    };
    // The count's green text, the rest of the strip alike in each pair compared.
    SolveShared().status.Lock()->m_nTempRegisterEntries = 0;
    const int idleWithout = greenPixels(Render());
    SolveShared().status.Lock()->m_nTempRegisterEntries = 5000;
    const int idle = greenPixels(Render());
    MarkCurrentProblemPending(true);
    const int pending = greenPixels(Render());
    SolveShared().paints.BeginRegisterClearing();
    const int clearing = greenPixels(Render());
    SolveShared().status.Lock()->m_nTempRegisterEntries = 0;
    const int clearingWithout = greenPixels(Render());
    SolveShared().paints.EndRegisterClearing();
    MarkCurrentProblemPending(false);
    EXPECT_GT(idle, idleWithout) << "the count is drawn while nothing is pending";
    EXPECT_EQ(pending, clearingWithout) << "a pending solve hides it";
    EXPECT_GT(clearing, pending) << "a start that clears the register shows it";
}

TEST_F(SolveCommandsTest, StatusTextIsWordWrappedInsideItsStrip)
{
    OpenWindowWithSample();
    const std::wstring text =
        L"Removing temporary data from memory...\n(the option to clear this data on start solving is on) and a "
        L"good many more words, so that the text needs more lines than the strip can show at all";
    for (bool large : {false, true}) {
        if (m_frame->View().window.panelEnlarged != large)
            m_frame->ResizeForProgressPanel(true);
        SetStatusText(L"");
        const wxImage empty = Render();
        SetStatusText(text);
        const wxImage shown = Render();
        const int bottom = large ? 502 + EnlargedPanelExtra(DisplayedProblem().currentProblem.load()->m_shPlies) : 502;
        int changedInside = 0;
        for (int y = 440; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x) {
                const bool changed = shown.GetRed(x, y) != empty.GetRed(x, y) ||
                                     shown.GetGreen(x, y) != empty.GetGreen(x, y) ||
                                     shown.GetBlue(x, y) != empty.GetBlue(x, y);
                if (!changed)
                    continue;
                ASSERT_TRUE(x >= 55 && x <= 610 && y >= 470 && y <= bottom)
                    << "text drawn at " << x << "," << y << (large ? " (large panel)" : " (small panel)");
                ++changedInside;
            }
        EXPECT_GT(changedInside, 0);
    }

    wxBitmap bitmap(640, 100, 24);
    wxMemoryDC dc(bitmap);
    const TPanelRect strip{55, 470, 610, 502};
    const TStatusTextLayout layout = LayoutStatusText(dc, text, strip);
    ASSERT_FALSE(layout.lines.empty());
    // Word-wrapped in the panel's own font: every line fits the width, no word is left out
    // (what falls below the strip is clipped when drawn), and nothing is added.
    EXPECT_EQ(layout.font, dc.GetFont());
    EXPECT_GT(static_cast<int>(layout.lines.size()) * layout.lineHeight, 33) << "the text is longer than the strip";
    wxString joined;
    for (const wxString& line : layout.lines) {
        EXPECT_LE(dc.GetTextExtent(line).x, 556) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    wxString words(text);
    words.Replace("\n", " ");
    EXPECT_EQ(joined, words);
    // A two-line text that fits keeps every word.
    const TStatusTextLayout twoLines = LayoutStatusText(dc, L"Initial position type check...\nsecond line", strip);
    ASSERT_EQ(twoLines.lines.size(), 2u);
    EXPECT_EQ(twoLines.lines[1], "second line");
}

} // namespace

namespace {

TEST_F(SolveCommandsTest, MenusShowTheSavedLanguageOnceReadyAndKeepTheWindowWidth)
{
    for (int language : {0, 1, 2}) {
        SetLanguageId(language);
        m_frame = new MainFrame(m_start.wstring(), m_displayed);
        m_frame->Show();
        m_frame->StartStartup();
        // Once the start-up has made the menus ready, its first refresh gives them the saved language.
        ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, 20s));
        const wxString file = m_frame->Menus().menus.menuBar->GetMenuLabelText(0);
        EXPECT_EQ(file, language == 0 ? wxString("Plik") : language == 1 ? wxString("File") : wxString::FromUTF8("Файл"))
            << language;
        // The window's outer width is the progress panel's 640, corrected for the frame.
        EXPECT_EQ(m_frame->GetSize().x, 640 + m_frame->FrameSizeCorrection()) << "language " << language;
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        m_frame = nullptr;
    }
}

} // namespace

#include "app/fen_check.h"
#include "app/solve_thread_services.h"
#include "engine/moves_from_text.h"

namespace {

TEST_F(SolveCommandsTest, FenCheckWritesTheLinesWhosePositionsTheCollectionLacks)
{
    OpenWindowWithSample();
    const std::filesystem::path list = m_dir / "list.txt";
    // Problem 2's placement, and a king pair the sample does not hold.
    std::ofstream(list) << "known 8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w\n"
                           "new 7k/8/8/8/8/8/8/K7 and a comment\n"
                           "no placement here\n";
    m_nextPath = list;
    m_frame->RunCommand(res::CMD_CHECK_FEN_CODES_OF_FILE);
    std::ifstream report(m_dir / "list.txt.FENNotFound.txt");
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_EQ(text.str(), "new 7k/8/8/8/8/8/8/K7 and a comment\n");
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_NE(m_boxes.back().find(L"2 FEN code(s) found.\n\n1 of them were not found"), std::wstring::npos)
        << WideToNarrow(m_boxes.back());
}

// A folder opens as no text: the box says so, no question is asked and nothing is written.
TEST_F(SolveCommandsTest, FenCheckOfAFolderReportsThatItCannotBeOpened)
{
    OpenWindowWithSample();
    const std::filesystem::path folder = m_dir / "positions";
    std::filesystem::create_directory(folder);
    m_nextPath = folder;
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_CHECK_FEN_CODES_OF_FILE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.back(), L"Error opening file " + folder.wstring());
    EXPECT_FALSE(std::filesystem::exists(m_dir / "positions.FENNotFound.txt"));
}

// A long line is read in pieces of 2,046 characters, its line feed included:
// a placement cut by the end of a piece is no placement, one wholly inside the
// next piece is, and the report holds that piece as read.
TEST_F(SolveCommandsTest, FenCheckReadsALongLineInPiecesOf2046Characters)
{
    OpenWindowWithSample();
    const std::filesystem::path list = m_dir / "long.txt";
    // 2,030 + 1 characters, then the first 15 of the placement end the first piece.
    const std::string cut = std::string(2030, 'x') + " 4k3/8/8/8/8/8/8/4K3 w\n";
    const std::string whole = std::string(2046, 'y') + " 7k/8/8/8/8/8/8/K7 c\n";
    std::ofstream(list, std::ios::binary) << cut << whole;
    m_nextPath = list;
    m_frame->RunCommand(res::CMD_CHECK_FEN_CODES_OF_FILE);
    std::ifstream report(m_dir / "long.txt.FENNotFound.txt", std::ios::binary);
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_EQ(text.str(), " 7k/8/8/8/8/8/8/K7 c\n");
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_NE(m_boxes.back().find(L"1 FEN code(s) found.\n\n1 of them were not found"), std::wstring::npos)
        << WideToNarrow(m_boxes.back());

    std::istringstream in(std::string(2050, 'z') + "\nab");
    std::string piece;
    std::vector<std::size_t> lengths;
    while (ReadLinePiece(in, piece))
        lengths.push_back(piece.size());
    EXPECT_EQ(lengths, (std::vector<std::size_t>{2046, 5, 2}));
    // A CR LF line end takes the place of one character.
    std::istringstream crlf(std::string(2045, 'z') + "\r\nab");
    lengths.clear();
    while (ReadLinePiece(crlf, piece))
        lengths.push_back(piece.size());
    EXPECT_EQ(lengths, (std::vector<std::size_t>{2047, 2}));
}

} // namespace

namespace {

TEST_F(SolveCommandsTest, ASolveLeftRunningReportsInABoxAndLeavesItsKeyOnThatProblemsBoard)
{
    OpenWindowWithSample();
    GoTo(181);
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    m_frame->RunCommand(res::CMD_STIPULATION_UP);
    TChessProblem* solved = DisplayedProblem().currentProblem.load();
    m_answer = [](const std::wstring& text, long style) {
        if (text.find(L"Do you want to stop this task?") != std::wstring::npos)
            return wxNO; // let it run
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    m_frame->RunCommand(res::ACC_ALL_SOLUTIONS);
    ASSERT_TRUE(IsCurrentProblemPending());
    m_frame->RunCommand(res::ACC_NEXT_PROBLEM);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 182) << "the user moved on while the solve runs";
    ASSERT_TRUE(Pump([] { return RunningSolveThreadCount() == 0; }, 60s));
    ASSERT_TRUE(Pump([this] {
        for (const std::wstring& box : m_boxes)
            if (box.find(L"solution(s) found of the problem 181. ") != std::wstring::npos)
                return true;
        return false;
    }, 5s));
    const TChessboard* shown = solved->GetCurrentPosition();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, solved->GetStartPosition()) << "problem 181 shows the position after its key";
    EXPECT_TRUE(IsLegalMove(*solved->GetStartPosition(), shown->m_LastMove));
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 182) << "the displayed problem is untouched";
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(),
              DisplayedProblem().currentProblem.load()->GetStartPosition());
}

} // namespace

namespace {

TEST_F(SolveCommandsTest, NewFileWritesAndOpensAOneProblemCollection)
{
    OpenWindowWithSample();
    // Problems found in the old collection are not offered in the new one.
    LastSearchResult().found = {2, 3};
    RefreshMenuStateNow(m_frame->Menus());
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_FIND_NEXT));
    m_nextPath = m_dir / "new.cp";
    m_frame->RunCommand(res::CMD_NEW_FILE);
    ASSERT_TRUE(std::filesystem::exists(m_nextPath));
    EXPECT_EQ(g_openCollection.m_problems.size(), 1u);
    EXPECT_EQ(g_openCollection.m_path, m_nextPath.wstring());
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    EXPECT_TRUE(DisplayedProblem().navigationHistory.empty() && DisplayedProblem().redoLists.empty());
    EXPECT_TRUE(LastSearchResult().found.empty());
    RefreshMenuStateNow(m_frame->Menus());
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_FIND_NEXT));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_FIND_PREVIOUS));
}

// A new file onto a file the user keeps opens that file as it stands; a new file that cannot be
// made fails its open with the open error, and the two kings stand in without a file.
TEST_F(SolveCommandsTest, NewFileOntoAKeptFileOpensItAndOneThatCannotBeMadeSaysSo)
{
    OpenWindowWithSample();
    const std::filesystem::path kept = m_dir / "kept.cp";
    const std::string keptText = "UTF-8\n\n7 #3\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    std::ofstream(kept, std::ios::binary) << keptText;
    m_answer = [](const std::wstring& text, long style) {
        if (text.find(L"already exists") != std::wstring::npos)
            return wxNO;
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    m_nextPath = kept;
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_NEW_FILE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"already exists"), std::wstring::npos);
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), keptText);
    EXPECT_EQ(g_openCollection.m_path, kept.wstring());
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 7);

    m_nextPath = m_dir / "no such folder" / "new.cp";
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_NEW_FILE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Error opening file: " + m_nextPath.wstring());
    EXPECT_TRUE(g_openCollection.m_path.empty()) << "a failed open leaves no file";
    EXPECT_EQ(g_openCollection.m_problems.size(), 1u);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    m_answer = nullptr;
}

TEST_F(SolveCommandsTest, SkippingAFirstMoveOfAnAllSolutionsSolveKeepsItsRecordUnsaved)
{
    OpenWindowWithSample();
    StartLongSolve();
    TChessboardRegister<bool>* reg = DisplayedProblem().currentProblem.load()->GetSolvedSubproblemsRegister();
    ASSERT_NE(reg, nullptr);
    EXPECT_FALSE(reg->m_bNoSave.load());
    m_frame->RunCommand(res::CMD_SKIP_FIRST_MOVE);
    EXPECT_TRUE(reg->m_bNoSave.load());
    // The menu of an entry of the analysed line reorders at that entry's plies and branch.
    m_frame->View().analysisMenuEntry = {11, -1};
    m_frame->RunCommand(res::CMD_ANALYSIS_SWAP_WITH_NEXT);
    const TSchedulerState& scheduler = DisplayedProblem().currentProblem.load()->Run().m_schedulerState;
    EXPECT_EQ(scheduler.ReorderLevel(), 11);
    EXPECT_EQ(scheduler.ReorderAction(), 1);
    m_frame->RunCommand(res::CMD_STOP);
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, 20s));
}

// Shift+F5 leaves the problem asking for every key, so that where the engine
// prepares its solve anew from the problem (after an accepted thread-count
// proposal) the mode it builds asks for every key again. The two-mover has
// two keys by the fixture: the report names both, and a solve in the rebuilt
// mode finds both.
TEST_F(SolveCommandsTest, AllKeysAskedWithShiftF5StayAllKeysWhenTheEnginePreparesTheSolveAnew)
{
    const std::filesystem::path twoKeys = m_dir / "two_keys.cp";
    std::ofstream(twoKeys) << "UTF-8\n\n1 #2\n{\n\tFEN: 1k6/8/8/8/4N3/5Q2/7R/3KN3\n}\n";
    m_frame = new MainFrame(m_start.wstring(), m_displayed);
    m_frame->Show();
    m_frame->StartStartup();
    ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, 20s));
    m_nextPath = twoKeys;
    m_frame->RunCommand(res::ACC_OPEN_FILE);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const std::string placement = problem->GetStartPosition()->GetFENString(true);
    const std::set<std::string> keys = FixtureKeys(placement);
    ASSERT_EQ(keys.size(), 2u) << placement;
    const std::wstring report = SolveDisplayed(res::ACC_ALL_SOLUTIONS);
    for (const std::string& key : keys)
        EXPECT_TRUE(StatusNamesKey(report, key)) << key << ": " << WideToNarrow(report);
    ASSERT_TRUE(Pump([] { return !IsKeyShown(); }, 5s));
    ReturnToStartPosition(false);

    PrepareSolveSettings(*problem, 0);
    EXPECT_NE(problem->m_byLastSolveMode & SOLVEMODE_ALL_KEYS, 0);
    EXPECT_EQ(problem->m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY, 0);
    std::set<std::string> found;
    for (const TMove& key : RunSolver(*problem).keys)
        found.insert(matesearch::MoveCoordinates(key));
    EXPECT_EQ(found, keys);
}

// A move shown from another thread stands on the board once made; a move the
// make-move refuses changes nothing and records nothing.
TEST_F(SolveCommandsTest, AnimatedMovesArePlayedOnTheBoardUnlessRefused)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessboard* start = DisplayedProblem().displayedPosition.load();
    const std::string key = *FixtureKeys(start->GetFENString(true)).begin();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    auto animate = [problem](TChessboard* from, const std::string& move, bool bClearsBusy = true) {
        bool bMade = false;
        std::atomic<bool> bDone{false};
        std::thread thread([&] {
            bMade = AnimateMoveOnBoard(*problem, from, matesearch::ParseCoordinates(move), 20,
                                       SolveShared().generation.Current(),
                                       bClearsBusy ? &SolveShared().displayedProblemBusy : nullptr);
            bDone = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 10s));
        thread.join();
        return bMade;
    };
    SolveShared().displayedProblemBusy.Raise();
    EXPECT_TRUE(animate(start, key));
    EXPECT_FALSE(SolveShared().displayedProblemBusy.IsRaised()) << "the problem is free once the move stands";
    TChessboard* after = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(after, start);
    const TMove played = matesearch::ParseCoordinates(key);
    EXPECT_EQ(after->m_aBoard[played.to], start->m_aBoard[played.from]);
    EXPECT_FALSE(SolveShared().board.IsMoveShown());
    EXPECT_EQ(m_frame->View().board.highlightedSquare, -1);

    // Black to move now: a black move from an empty square is refused.
    int empty = 0;
    while (after->m_aBoard[empty] != 0)
        ++empty;
    const std::string from{static_cast<char>('a' + empty % 8), static_cast<char>('1' + empty / 8)};
    // Something to replay, which any move made would use up or drop.
    DisplayedProblem().redoLists[2].moves.push_back(TMoveWithText{played, "x"});
    EXPECT_FALSE(animate(after, from + (empty == 0 ? "a2" : "a1")));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), after);
    EXPECT_EQ(DisplayedProblem().redoLists[2].moves.size(), 1u);

    // Without a done flag the move is played and the busy flag stays as it was.
    TMove replies[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalBlackMoves(*after, replies), 0);
    SolveShared().displayedProblemBusy.Raise();
    EXPECT_TRUE(animate(after, matesearch::MoveCoordinates(replies[0]), false));
    EXPECT_NE(DisplayedProblem().displayedPosition.load(), after);
    EXPECT_TRUE(SolveShared().displayedProblemBusy.IsRaised()) << "no flag was given to clear";
    EXPECT_FALSE(SolveShared().board.IsMoveShown());
    SolveShared().displayedProblemBusy.Lower();
}

// A shown move's two pauses are slept through, not looked through again and
// again; a stop of every solve (the close, another collection) ends a pause at
// once, and the move of the old generation is not played then.
TEST_F(SolveCommandsTest, AShownMovesPausesSleepUntilTheirEndOrAStopOfEverySolve)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessboard* start = DisplayedProblem().displayedPosition.load();
    const TMove key = matesearch::ParseCoordinates(*FixtureKeys(start->GetFENString(true)).begin());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    struct Case {
        const char* what;
        int pauseMs;
        bool bStopAll;
    };
    const Case cases[] = {{"two pauses of 1 s", 1000, false}, {"a pause of a minute and a stop of every solve", 60000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool bMade = false;
        long wakeUps = 0;
        std::atomic<bool> bDone{false};
        std::thread thread([&] {
            const long before = ThisThreadsUsage().wakeUps;
            bMade = AnimateMoveOnBoard(*problem, start, key, c.pauseMs, SolveShared().generation.Current(), nullptr);
            wakeUps = ThisThreadsUsage().wakeUps - before;
            bDone = true;
        });
        if (c.bStopAll) {
            EXPECT_TRUE(PumpUntil([&] { return m_frame->View().board.highlightedSquare == key.from; }, 10s));
            SolveShared().generation.Advance();
        }
        EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 20s)) << "the animation ended";
        thread.join();
        EXPECT_EQ(bMade, !c.bStopAll);
        EXPECT_FALSE(SolveShared().board.IsMoveShown());
        std::printf("the animating thread woke %ld times\n", wakeUps);
        // The window's three steps cost a few; a pause that looks every 10 ms, 100 a second.
        EXPECT_LT(wakeUps, 30);
        ReturnToStartPosition(false);
        start = DisplayedProblem().displayedPosition.load();
    }
}

// The window driven with real keys and clicks, on a display of its
// own: the keyboard focus and the pointer are the display's, and the tests
// running beside this one would take them.
class SolveKeysTest : public TOnPrivateDisplay<SolveCommandsTest> {};

// The right arrow pressed while a found move is shown goes to the next problem
// once the move stands on the board, the window served meanwhile (the move is
// played by it); the window's thread sleeps until the animation's next step
// instead of looking every millisecond.
TEST_F(SolveKeysTest, NavigationDuringAShownMoveWaitsAsleepUntilTheMoveStands)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessboard* start = DisplayedProblem().displayedPosition.load();
    const TMove key = matesearch::ParseCoordinates(*FixtureKeys(start->GetFENString(true)).begin());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    wxUIActionSimulator simulator;
    TakeKeyboardFocus(simulator);
    constexpr int kPauseMs = 1500;
    bool bMade = false;
    std::atomic<bool> bDone{false};
    std::thread thread([&] {
        bMade = AnimateMoveOnBoard(*problem, start, key, kPauseMs, SolveShared().generation.Current(), nullptr);
        bDone = true;
    });
    const bool bShown = Pump([&] { return m_frame->View().board.highlightedSquare == key.from; }, 10s);
    const TThreadUsage before = ThisThreadsUsage();
    simulator.Char(WXK_RIGHT);
    const bool bMoved = Pump([] { return DisplayedProblem().currentProblemNumber.load() == 3; }, 20s);
    const long wakeUps = ThisThreadsUsage().wakeUps - before.wakeUps;
    EXPECT_TRUE(Pump([&] { return bDone.load(); }, 20s));
    thread.join();
    EXPECT_TRUE(bShown);
    EXPECT_TRUE(bMoved) << "the arrow went to the next problem";
    EXPECT_TRUE(bMade) << "the move stood before the problem was left";
    std::printf("the window's thread woke %ld times while the navigation waited for the move\n", wakeUps);
    // A look every millisecond wakes about once a millisecond of the move's first pause.
    EXPECT_LT(wakeUps, kPauseMs / 5);
}

// Once the key of a whole-problem solve stands on the board, in the pause
// before its mark goes, the user goes on at once: F5 starts the defence
// search, and Black's reply replayed with the redo icon followed by F5 the
// solve of the position after it. Either solve starts while the key is still
// marked: nothing but the key being played holds the board back.
TEST_F(SolveKeysTest, TheSolveAfterTheKeyStartsWhileTheKeyIsStillMarked)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const std::set<std::string> keys = FixtureKeys(problem->GetStartPosition()->GetFENString(true));
    ASSERT_EQ(keys.size(), 1u);
    const TMove key = matesearch::ParseCoordinates(*keys.begin());
    const BYTE keyMan = problem->GetStartPosition()->m_aBoard[key.from];
    wxUIActionSimulator simulator;
    struct Case {
        const char* what;
        bool bReplayReply;
        TCountedSolve next;
    };
    const Case cases[] = {{"F5: the defence search", false, TCountedSolve::DefenceSearch},
                          {"Black's reply replayed, then F5: the later position's solve", true,
                           TCountedSolve::FromPosition}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReturnToStartPosition(false);
        ASSERT_EQ(DisplayedProblem().displayedPosition.load(), problem->GetStartPosition());
        if (c.bReplayReply) {
            // The key and a reply played and taken back: the reply waits to be replayed after the key.
            ASSERT_TRUE(MakeMoveOnBoard(key));
            TMove replies[kMaxMoves] = {};
            ASSERT_GT(GenerateLegalBlackMoves(*DisplayedProblem().displayedPosition.load(), replies), 0);
            ASSERT_TRUE(MakeMoveOnBoard(replies[0]));
            m_frame->RunCommand(res::CMD_MOVE_BACK);
            m_frame->RunCommand(res::CMD_MOVE_BACK);
            ASSERT_EQ(DisplayedProblem().displayedPosition.load(), problem->GetStartPosition());
            ASSERT_EQ(DisplayedProblem().redoLists[problem->m_nNumber].moves.size(), 2u);
        }
        TakeKeyboardFocus(simulator);
        simulator.Char(WXK_F5);
        // The key stands (the man of its from-square on its to-square, Black to move) and the board is
        // free again; its to-square is still marked.
        const TChessboard* afterKey = nullptr;
        ASSERT_TRUE(Pump([&] {
            afterKey = DisplayedProblem().displayedPosition.load();
            return afterKey && !afterKey->IsWhiteToMove() && afterKey->m_aBoard[key.to] == keyMan &&
                   !SolveShared().board.IsMoveBeingPlayed() && HighlightedBoardSquare() == key.to;
        }, 60s));
        const TChessboard* next = afterKey;
        if (c.bReplayReply) {
            const wxRect redo = m_frame->Layout().redo;
            simulator.MouseMove(m_frame->ClientToScreen(wxPoint(redo.x + redo.width / 2, redo.y + redo.height / 2)));
            simulator.MouseClick();
            ASSERT_TRUE(Pump([&] {
                next = DisplayedProblem().displayedPosition.load();
                return next && next->m_pParent == afterKey;
            }, 5s)) << "the reply is replayed";
        }
        simulator.Char(WXK_F5);
        // Looked at on the window's thread, which alone takes the key's mark away.
        bool bKeyStillMarked = false;
        EXPECT_TRUE(Pump([&] {
            if (SolveShared().board.Running(c.next) == 0)
                return false;
            bKeyStillMarked =
                HighlightedBoardSquare() == key.to && DisplayedProblem().displayedPosition.load() == next;
            return true;
        }, 10s)) << "the next solve starts";
        EXPECT_TRUE(bKeyStillMarked) << "and starts while the key is still marked";
        // The key's end leaves the board held while the defence found meanwhile waits to be played.
        bool bFreedBeforeTheDefence = false;
        ASSERT_TRUE(Pump([&] {
            bFreedBeforeTheDefence = bFreedBeforeTheDefence ||
                                     (SolveShared().board.IsMoveShown() && !SolveShared().board.IsMoveBeingPlayed() &&
                                      DisplayedProblem().displayedPosition.load() == next);
            return RunningSolveThreadCount() == 0 && !IsAnySolvePending();
        }, 60s));
        EXPECT_FALSE(bFreedBeforeTheDefence);
    }
}

// A start from the corner of the start button takes the key from the problem's
// solved-problem record and says when the record was made.
TEST_F(SolveCommandsTest, AStartFromTheButtonCornerReportsTheStoredSolutionWithItsDate)
{
    OpenWindowWithSample();
    GoTo(2);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const std::set<std::string> keys = FixtureKeys(problem->GetStartPosition()->GetFENString(true));
    ASSERT_EQ(keys.size(), 1u);
    const std::string key = *keys.begin();
    TChessboardRegister<bool>* reg = problem->GetSolvedSubproblemsRegister();
    ASSERT_NE(reg, nullptr);
    TMove move = matesearch::ParseCoordinates(key);
    reg->StoreSingleSolutionRecord(&move, static_cast<std::int16_t>(problem->m_shPlies), 1234);
    const TProblemRecordHeader& stored = reg->GetProblemRecord().header;
    ASSERT_NE(stored.dwVerdictDate, 0u);

    m_frame->View().solveButtonCornerClicked = true;
    const std::wstring report = SolveDisplayed(res::ACC_SOLVE);
    EXPECT_FALSE(m_frame->View().solveButtonCornerClicked) << "the corner click serves one start";
    EXPECT_TRUE(StatusNamesKey(report, key)) << WideToNarrow(report);
    const std::string date = std::to_string(stored.dwVerdictDate);
    const std::string stamp = " (" + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + ", ";
    EXPECT_NE(WideToNarrow(report).find(stamp), std::string::npos) << WideToNarrow(report);
    EXPECT_EQ(report.find(L"sec.)"), std::wstring::npos) << "no solving time for a stored answer";
}

} // namespace
