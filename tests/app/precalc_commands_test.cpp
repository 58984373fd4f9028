// Generating and verifying precalculated data from the window: the work runs
// while the window stays live, the stop command ends it, and one run goes at
// a time.
#include <gtest/gtest.h>

#include <wx/evtloop.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "app/clipboard.h"
#include "app/collection_commands.h"
#include "app/displayed_problem.h"
#include "app/global_register_status.h"
#include "app/navigation.h"
#include "app/position_utilities.h"
#include "app/precalc_commands.h"
#include "app/problem_clocks.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "engine/precalc/generation.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "platform/system_info.h"
#include "registers/temporary/aggregated_register.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register.h"
#include "resources/ids.h"
#include "precalc_shell_fixture.h"
#include "shell_window_fixture.h"
#include "support/board_builder.h"
#include "support/precalc_files.h"
#include "support/sanitizer_build.h"

namespace {

class PrecalcCommandsTest : public TPrecalcShellTest<TShellWindowTest> {
protected:
    PrecalcCommandsTest() : TPrecalcShellTest("tq_precalc_cmds") {}
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    static std::wstring Status()
    {
        return SolveShared().status.Message();
    }
    bool WaitForStatus(const std::wstring& prefix)
    {
        const bool bDone = Pump([&] { return !IsPrecalcWorkRunning() && Status().rfind(prefix, 0) == 0; },
                                std::chrono::seconds(60));
        if (!bDone)
            for (const std::wstring& box : m_boxes)
                ADD_FAILURE() << "box: " << wxString(box).ToStdString();
        return bDone;
    }
    // The generation's result box, after the work has ended.
    bool WaitForSuccessBox()
    {
        const bool bDone = Pump([&] { return !IsPrecalcWorkRunning() && !BoxesStartingWith(L"Success").empty(); },
                                std::chrono::seconds(60));
        if (!bDone)
            for (const std::wstring& box : m_boxes)
                ADD_FAILURE() << "box: " << wxString(box).ToStdString();
        return bDone;
    }
    // Boxes answered by the start of their text; the rest with Yes (or OK).
    void AnswerBoxes(std::vector<std::pair<std::wstring, int>> answers)
    {
        m_answer = [answers](const std::wstring& text, long style) {
            for (const auto& [start, answer] : answers)
                if (text.rfind(start, 0) == 0)
                    return answer;
            return (style & wxYES_NO) ? wxYES : wxOK;
        };
    }
    // The boxes shown so far whose text starts so.
    std::vector<std::wstring> BoxesStartingWith(const std::wstring& start) const
    {
        std::vector<std::wstring> found;
        for (const std::wstring& box : m_boxes)
            if (box.rfind(start, 0) == 0)
                found.push_back(box);
        return found;
    }
    std::string GuiLog() const
    {
        std::ifstream in(m_dir / "vorirURA.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

const wchar_t* const kFixQuestion = L"Should program try to fix data";
const wchar_t* const kTryFix = L"Error encountered. Try fix?";
const wchar_t* const kMissing = L"List of missing precalculated data for positions with ";

TEST_F(PrecalcCommandsTest, GeneratesTheDisplayedTypeAndVerifiesIt)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    // The command returns once the generation has ended; the result is a box and the status line is emptied,
    // which no progress report of the run, still waiting for the window's thread, covers afterwards.
    EXPECT_FALSE(IsPrecalcWorkRunning());
    ASSERT_TRUE(WaitForSuccessBox()) << Status();
    Pump([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(Status(), L"");
    EXPECT_EQ(std::filesystem::file_size(m_dir / "Precalc" / "Q.precalc"), 40960u);
    // The displayed problem's temporary register: its limits of the ratio of the
    // settings, or of at most 3 % of the memory, which a verification leaves.
    const auto cap = [](std::uint64_t ratio) {
        const std::uint64_t physical = platform::TotalPhysicalMemory();
        return std::min(physical, (physical / 1048576) * ratio / 100 * 1048576);
    };
    const std::uint64_t ratio = Settings().maxMemRatioForTempReg;
    const auto tempCap = [] { return DisplayedProblem().currentProblem.load()->GetTemporaryRegister()->m_qwMemoryCap; };
    EXPECT_TRUE(Pump([&] { return tempCap() == cap(ratio); }, std::chrono::seconds(5))) << tempCap();

    AnswerBoxes({{kFixQuestion, wxNO}});
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    // So does the verification command.
    EXPECT_FALSE(IsPrecalcWorkRunning());
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(Status(), L"Complete (0 fault(s) found, 0 fixable, 0 fixed)");
    // Outside a files scan a verification that came to its pass leaves its problem stopped.
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->Run().m_schedulerState.State(), SCHEDULER_STOP);
    EXPECT_TRUE(Pump([&] { return Settings().maxMemRatioForTempReg == ratio; }, std::chrono::seconds(5)));
    EXPECT_EQ(tempCap(), cap(std::min<std::uint64_t>(ratio, 3)));
}

// Positions that have no data to generate are refused with a box before
// anything runs; one pawn on its promotion square runs nothing and fails.
TEST_F(PrecalcCommandsTest, PositionsWithoutDataToGenerateAreRefused)
{
    struct TCase {
        // Men put on the kings' position of problem 1 as the position editor
        // puts them (the collection reader refuses pawns on those ranks), or
        // none: problem 2 as it was read.
        std::vector<std::pair<const char*, BYTE>> men;
        const wchar_t* box; // null: no box, the status says "Failure"
    };
    const TCase cases[] = {
        {{{"a8", WHITE_PAWN}, {"h8", WHITE_PAWN}},
         L"Only positions with maximum one pawn on promotion field are supported"},
        {{{"h8", WHITE_PAWN}, {"g1", BLACK_PAWN}},
         L"Only positions with maximum one pawn on promotion field are supported"},
        {{{"h8", WHITE_PAWN}, {"g1", WHITE_PAWN}}, L"White pawn cannot be located on first line"},
        {{{"h8", WHITE_PAWN}}, nullptr},
        {{}, L"Only positions with from 3 up to 6 pieces are handled (and positions consistent with "
             L"SH_SINGLEQUEENMATE)"},
    };
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 8/8/8/8/8/2k5/8/K7\n}\n\n"
                "2 #3\n{\n\tFEN: NNNNNN2/8/8/8/8/7k/8/K7\n}\n",
                "refused.cp");
    ASSERT_FALSE(HasFatalFailure());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.men.size());
        const std::int32_t number = c.men.empty() ? 2 : 1;
        GoToProblemNumberText(std::to_wstring(number));
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), number);
        TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
        ASSERT_EQ(DisplayedProblem().displayedPosition.load(), start);
        TChessboard before(nullptr);
        before = *start;
        for (const auto& [square, man] : c.men)
            start->PutPiece(MakeSquare(square[0] - 'a', square[1] - '1'), man);
        start->m_dwSpecialHeuristics |= 1;
        m_boxes.clear();
        SetStatusText(L"");
        ChooseMenuItem(res::CMD_PRECALCULATE);
        EXPECT_FALSE(IsPrecalcWorkRunning());
        Pump([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_FALSE(IsAnySolvePending());
        if (c.box) {
            ASSERT_EQ(m_boxes.size(), 1u) << wxString(m_boxes.back()).ToStdString();
            EXPECT_EQ(m_boxes.front(), c.box);
            EXPECT_EQ(m_boxCaptions.back(), L"Information");
            EXPECT_EQ(m_boxStyles.back() & wxICON_MASK, 0) << "no icon";
            EXPECT_EQ(Status(), L"");
        } else {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(Status(), L"Failure");
            // The run takes the special heuristics off the start position.
            EXPECT_EQ(start->m_dwSpecialHeuristics, 0u);
        }
        EXPECT_TRUE(std::filesystem::is_empty(m_dir / "Precalc"));
        TSearchContext* const context = start->m_pSearchContext;
        *start = before;
        start->m_pSearchContext = context;
    }
}

// With one pawn on its promotion square the generation command holds its type's data file as in use
// for its run, as any generation does. Looked at while the run, releasing the loaded data, waits for a
// load another thread has begun (held in its loader until the file is seen held, or for 10 s).
TEST_F(PrecalcCommandsTest, APawnOnItsPromotionSquareHoldsItsTypesFileDuringTheRun)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 8/8/8/8/8/2k5/8/K7\n}\n", "pawn.cp");
    ASSERT_FALSE(HasFatalFailure());
    TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), start);
    start->PutPiece(MakeSquare(7, 7), WHITE_PAWN);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    ASSERT_FALSE(manager.HasToolUsers());
    std::mutex lock;
    std::condition_variable changed;
    bool bLoading = false;
    bool bRelease = false;
    manager.SetLoader([&](TGlobalRegister&, bool, bool) {
        std::unique_lock guard(lock);
        bLoading = true;
        changed.notify_all();
        changed.wait(guard, [&] { return bRelease; });
        return false;
    });
    std::thread loading([&manager] {
        TGlobalRegisterRequest request;
        request.key = KeyOfTypeName("R");
        request.men = 3;
        const TGlobalRegisterUse rook(manager.GetRegister(request));
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return bLoading; });
    }
    bool bHeld = false;
    std::thread watcher([&] {
        const auto until = std::chrono::steady_clock::now() + sanitizerbuild::Scaled(std::chrono::seconds(10));
        while (!manager.HasToolUsers() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bHeld = manager.HasToolUsers();
        std::lock_guard guard(lock);
        bRelease = true;
        changed.notify_all();
    });
    SetStatusText(L"");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    watcher.join();
    loading.join();
    manager.SetLoader({});
    EXPECT_TRUE(bHeld) << "the type's file is in use while the run releases the loaded data";
    EXPECT_FALSE(manager.HasToolUsers()) << "and given back at its end";
    EXPECT_EQ(Status(), L"Failure");
    EXPECT_FALSE(IsAnySolvePending());
}

// The generation runs on the window's thread, which serves the window while
// a level's threads work: held there by the pause (from the resume question,
// inside the run), the window repaints, and the stop ends the run, whose
// command then returns; the stopped level is not saved.
TEST_F(PrecalcCommandsTest, StopEndsAGenerationAndTheWindowPaintsMeanwhile)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7R/8/8/8/8/2k5/8/K7\n}\n", "rook.cp");
    const std::filesystem::path data = m_dir / "Precalc" / "R.precalc";
    ASSERT_TRUE(SaveTheFirstLevelOf("R", data));
    int paintsWhileRunning = 0;
    m_frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        paintsWhileRunning += IsPrecalcWorkRunning() ? 1 : 0;
        event.Skip();
    });
    bool bStoppedWhileRunning = false;
    const TRepeatedStep step([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        if (paintsWhileRunning == 0) {
            m_frame->Refresh();
            m_frame->Update();
            return false;
        }
        bStoppedWhileRunning = true;
        ChooseMenuItem(res::CMD_STOP);
        return true;
    });
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0)
            PauseSolving(false);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    SetStatusText(L"");
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(bStoppedWhileRunning);
    EXPECT_GT(paintsWhileRunning, 0);
    EXPECT_EQ(Status(), L"Cancelled");
    EXPECT_TRUE(BoxesStartingWith(L"Success").empty());
    EXPECT_EQ(precalc::ReadBytes(WithSuffix(data, kLevelFileSuffix)), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// Another collection asked for while a generation runs on the window's thread
// (held by the pause from the question about a saved first level) is refused:
// its problems would replace the one the generation works on, under it.
TEST_F(PrecalcCommandsTest, AnotherCollectionIsRefusedWhileAGenerationRuns)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7R/8/8/8/8/2k5/8/K7\n}\n", "rook.cp");
    const std::filesystem::path data = m_dir / "Precalc" / "R.precalc";
    ASSERT_TRUE(SaveTheFirstLevelOf("R", data));
    const std::filesystem::path other = m_dir / "other.cp";
    std::ofstream(other) << "UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n";
    const std::wstring shownPath = g_openCollection.m_path;
    TChessProblem* const generated = DisplayedProblem().currentProblem.load();
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0)
            PauseSolving(false);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    std::wstring statusInTheRun;
    const TRepeatedStep step([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        OpenProblemFileCommand(other.wstring(), false);
        statusInTheRun = Status();
        ChooseMenuItem(res::CMD_STOP);
        return true;
    });
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_EQ(statusInTheRun, L"A generation or verification of precalculated data is running");
    EXPECT_EQ(g_openCollection.m_path, shownPath);
    EXPECT_EQ(DisplayedProblem().currentProblem.load(), generated);
    EXPECT_EQ(Status(), L"Cancelled");
    EXPECT_EQ(precalc::ReadBytes(WithSuffix(data, kLevelFileSuffix)), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// The window closed while a generation runs on its thread (held by the pause
// from the question about a saved first level): the generation stops without
// saving the level it was in, its command returns and tells nothing more.
TEST_F(PrecalcCommandsTest, AGenerationStopsWhenTheWindowClosesDuringIt)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7R/8/8/8/8/2k5/8/K7\n}\n", "rook.cp");
    const std::filesystem::path data = m_dir / "Precalc" / "R.precalc";
    ASSERT_TRUE(SaveTheFirstLevelOf("R", data));
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0)
            PauseSolving(false);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    bool bClosedWhileRunning = false;
    const TRepeatedStep step([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        bClosedWhileRunning = true;
        // As the window's close box does.
        m_frame->Close(true);
        return true;
    });
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    EXPECT_TRUE(bClosedWhileRunning);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    // The questions before the run are the last boxes: nothing is told after the close.
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().rfind(L"File already exists and contains up to #1.", 0), 0u)
        << wxString(m_boxes.back()).ToStdString();
    EXPECT_EQ(precalc::ReadBytes(WithSuffix(data, kLevelFileSuffix)), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(WithSuffix(data, ".SAVE_PENDING")));
    // The window goes away in the next idle pass.
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

TEST_F(PrecalcCommandsTest, StatusBoxListsTheRegistersWithTheirSizes)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    TGenerationOptions options;
    ASSERT_EQ(GeneratePrecalcData("Q", options).result, TGenerationResult::Done);
    TGlobalRegisterRequest queen;
    queen.key = KeyOfTypeName("Q");
    queen.men = 3;
    TGlobalRegister* held = TGlobalRegisterManager::Instance().GetRegister(queen);
    ASSERT_NE(held, nullptr);
    TGlobalRegisterRequest rook = queen;
    rook.key = KeyOfTypeName("R"); // no data: known as missing
    EXPECT_EQ(TGlobalRegisterManager::Instance().GetRegister(rook), nullptr);
    // The box speaks the window's language.
    struct TLanguageCase {
        int language;
        const wchar_t* text;
    };
    const TLanguageCase cases[] = {
        {0, L"Aktualny rozmiar rejestru globalnego w pamięci: 0 MB\n\nSzczegóły:\nQ 0 MB AllocCount=1\n"
            L"R - niedostępne/zbędne/za mało pamięci\n"},
        {1, L"Current size of global register in memory: 0 MB\n\nDetails:\nQ 0 MB AllocCount=1\n"
            L"R - unavailable/redundant/not enough memory\n"},
        {2, L"Поточний розмір глобального реєстру в пам'яті: 0 MB\n\nПодробиці:\nQ 0 MB AllocCount=1\n"
            L"R - недоступні/зайві/недостатньо пам'яті\n"},
    };
    for (const TLanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguageId(c.language);
        m_boxes.clear();
        m_boxStyles.clear();
        ChooseMenuItem(res::CMD_GLOBAL_REGISTER_STATUS);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], c.text);
        EXPECT_EQ(m_boxStyles[0] & (wxYES_NO | wxICON_INFORMATION), wxICON_INFORMATION);
    }
    SetLanguageId(1);
    MarkGlobalRegisterUsed(held, false);
}

// A register no longer in use tells the seconds since its last use, rounded:
// 1499 ms are 1 second, 1500 ms are 2.
TEST_F(PrecalcCommandsTest, TheStatusBoxRoundsTheTimeSinceARegistersLastUse)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TGlobalRegisterRequest queen;
    queen.key = KeyOfTypeName("Q");
    queen.men = 3;
    TGlobalRegister* held = TGlobalRegisterManager::Instance().GetRegister(queen);
    ASSERT_NE(held, nullptr);
    MarkGlobalRegisterUsed(held, false);
    std::map<std::uint64_t, TGlobalRegisterStatus> registers;
    TGlobalRegisterManager::Instance().GetRegisterStatus(registers);
    ASSERT_EQ(registers.size(), 1u);
    const TGlobalRegisterStatus& status = registers.begin()->second;
    ASSERT_EQ(status.nUses, 0);
    for (const auto& [elapsed, seconds] : {std::pair{1499, L"1"}, std::pair{1500, L"2"}})
        EXPECT_EQ(GlobalRegisterStatusText(status.nLastUseTick + static_cast<std::uint64_t>(elapsed)),
                  std::wstring(L"Current size of global register in memory: 0 MB\n\nDetails:\nQ 0 MB LastAccess ") +
                      seconds + L" sec(s). ago\n")
            << elapsed;
}

// A verification gives a displayed position with fewer than 5 plies left
// (here a mate in two, 3 plies) 13 plies, which it keeps after the run.
TEST_F(PrecalcCommandsTest, AVerificationGivesAShortDisplayedPositionThirteenPlies)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(displayed, nullptr);
    ASSERT_EQ(displayed->m_shPliesLeft, 3);
    AnswerBoxes({{kFixQuestion, wxNO}});
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    displayed = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(displayed, nullptr);
    EXPECT_EQ(displayed->m_shPliesLeft, 13);
    EXPECT_EQ(displayed->m_shPliesAtStart, 13);
}

TEST_F(PrecalcCommandsTest, ADamagedValueIsWrittenBackOnlyAfterYes)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = m_dir / "Precalc" / "Q.precalc";
    const std::filesystem::path backup = m_dir / "Precalc" / "Q.precalc.FIX.BAK";
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(data);
    std::vector<std::uint8_t> broken = sound;
    // One of the longest mates, which no other stored value leans on, stored as no mate.
    const auto damaged = static_cast<std::size_t>(std::find(sound.begin() + 1, sound.end(), 10) - sound.begin());
    ASSERT_LT(damaged, sound.size());
    broken[damaged] = 0;
    precalc::WriteBytes(data, broken);

    // Cancel (ask later), then No at the fault: found and logged, the file byte-identical.
    AnswerBoxes({{kFixQuestion, wxCANCEL}, {kTryFix, wxNO}});
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(Status(), L"Complete (1 fault(s) found, 1 fixable, 0 fixed)");
    EXPECT_EQ(BoxesStartingWith(kTryFix).size(), 1u);
    EXPECT_EQ(precalc::ReadBytes(data), broken);
    EXPECT_FALSE(std::filesystem::exists(backup));
    std::ifstream log(m_dir / "PrecalcFailuresQ.txt");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(damaged));

    // Yes, over the logged indexes: the value is written back, the original kept as ".FIX.BAK".
    m_boxes.clear();
    AnswerBoxes({{kFixQuestion, wxYES}});
    SetStatusText(L""); // the command sets no status of its own before its end
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(Status(), L"Complete (1 fault(s) found, 1 fixable, 1 fixed)");
    EXPECT_EQ(BoxesStartingWith(L"Unempty log file ").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "PrecalcFailuresQ_pass2.txt"));
    EXPECT_EQ(precalc::ReadBytes(data), sound);
    EXPECT_EQ(precalc::ReadBytes(backup), broken);
    // The window says that the fixed data stays unused until a verification finds no fault in it.
    EXPECT_EQ(BoxesStartingWith(L"Fixes were written, but they are recomputed from data that may be damaged too").size(), 1u);
}

// Stopped in its pass, the verification command tells why in a box while its
// problem is still marked and the busy indicator on; the status "Cancelled"
// follows the box, and the marks end after both.
TEST_F(PrecalcCommandsTest, AVerificationStoppedInItsPassTellsWhyBeforeItsStatusAndItsEnd)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = m_dir / "Precalc" / "Q.precalc";
    std::vector<std::uint8_t> broken = precalc::ReadBytes(data);
    const auto damaged = static_cast<std::size_t>(std::find(broken.begin() + 1, broken.end(), 10) - broken.begin());
    ASSERT_LT(damaged, broken.size());
    broken[damaged] = 0; // asked about in the pass, where the answer comes with the stop
    precalc::WriteBytes(data, broken);
    const int busyBefore = SolveShared().jobs.Busy();
    AnswerBoxes({{kFixQuestion, wxCANCEL}, {kTryFix, wxNO}});
    const auto answer = m_answer;
    bool bMarkedAtTheBox = false;
    std::wstring statusAtTheBox = L"no box";
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(kTryFix, 0) == 0)
            StopPrecalcWork();
        if (text.rfind(L"Check failed", 0) == 0) {
            bMarkedAtTheBox = IsAnySolvePending() && SolveShared().jobs.Busy() == busyBefore + 1;
            statusAtTheBox = Status();
        }
        return answer(text, style);
    };
    SetStatusText(L"");
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Cancelled")) << Status();
    EXPECT_EQ(BoxesStartingWith(L"Check failed because of the following reason:\nCancelled by user").size(), 1u);
    EXPECT_TRUE(bMarkedAtTheBox);
    EXPECT_EQ(statusAtTheBox, L"");
    EXPECT_FALSE(IsAnySolvePending());
    EXPECT_EQ(SolveShared().jobs.Busy(), busyBefore);
}

// The window closed while the verification command's thread asks about a
// fault in its pass: the pass stops, the command returns, and the run tells
// nothing more (no box of the stopped check over a window that is going).
TEST_F(PrecalcCommandsTest, AVerificationStopsWhenTheWindowClosesDuringIt)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = m_dir / "Precalc" / "Q.precalc";
    std::vector<std::uint8_t> broken = precalc::ReadBytes(data);
    const auto damaged = static_cast<std::size_t>(std::find(broken.begin() + 1, broken.end(), 10) - broken.begin());
    ASSERT_LT(damaged, broken.size());
    broken[damaged] = 0; // asked about in the pass
    precalc::WriteBytes(data, broken);
    AnswerBoxes({{kFixQuestion, wxCANCEL}, {kTryFix, wxNO}});
    const auto answer = m_answer;
    bool bClosedWhileRunning = false;
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(kTryFix, 0) == 0) {
            bClosedWhileRunning = IsPrecalcWorkRunning();
            // As the window's close box does.
            m_frame->Close(true);
        }
        return answer(text, style);
    };
    ChooseMenuItemInTheLoop(res::CMD_VERIFY_GENERATED_DATA);
    EXPECT_TRUE(bClosedWhileRunning);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back(), kTryFix) << wxString(m_boxes.back()).ToStdString();
    // The window goes away in the next idle pass.
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// A verification's wait, the one a files scan's UI thread takes between its
// serves of the window, is 0 ms (no pause) until its parallel pass begins (a
// question before it, about a first-pass log) and 1 ms from then on (the fix
// question of a damaged value in the pass).
TEST_F(PrecalcCommandsTest, AVerificationsWaitHasNoPauseUntilItsPassBegins)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = m_dir / "Precalc" / "Q.precalc";
    std::vector<std::uint8_t> broken = precalc::ReadBytes(data);
    const auto damaged = static_cast<std::size_t>(std::find(broken.begin() + 1, broken.end(), 10) - broken.begin());
    ASSERT_LT(damaged, broken.size());
    broken[damaged] = 0;
    precalc::WriteBytes(data, broken);
    std::ofstream(m_dir / "PrecalcFailuresQ.txt") << "1,8/8/8/8/8/8/8/8,0,1\n";
    AnswerBoxes({{kFixQuestion, wxCANCEL}, {L"Unempty log file ", wxNO}, {kTryFix, wxNO}});
    const auto answer = m_answer;
    std::vector<std::pair<std::wstring, std::uint32_t>> waits;
    m_answer = [&](const std::wstring& text, long style) {
        for (const wchar_t* start : {L"Unempty log file ", kTryFix})
            if (text.rfind(start, 0) == 0)
                waits.emplace_back(start, PrecalcVerificationWaitMs());
        return answer(text, style);
    };
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(waits, (std::vector<std::pair<std::wstring, std::uint32_t>>{{L"Unempty log file ", 0}, {kTryFix, 1}}));
    EXPECT_EQ(PrecalcVerificationWaitMs(), 1u);
}

// Before its questions a verification or generation empties the register
// manager and shrinks the displayed problem's temporary register to 0x4000
// buckets. While the verification command runs, the problem is marked pending,
// the busy indicator is on and the problem's clock runs; all of it ends with
// the run.
TEST_F(PrecalcCommandsTest, AVerificationRunsAsASolveOfTheDisplayedProblem)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    problem->GetTemporaryRegister()->ResizeBuckets(0x10000, true);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    {
        TGlobalRegisterRequest request;
        request.key = KeyOfTypeName("R");
        request.men = 3;
        const TGlobalRegisterUse rook(manager.GetRegister(request));
        ASSERT_NE(rook.Get(), nullptr);
    }
    ASSERT_NE(manager.FindRegister(KeyOfTypeName("R")), nullptr);
    const int busyBefore = SolveShared().jobs.Busy();
    // What the run shows is looked at from inside it: at the question about a first-pass log, which
    // the verification's thread asks before its pass (answered No: a first pass over every index).
    std::ofstream(m_dir / "PrecalcFailuresQ.txt") << "1,8/8/8/8/8/8/8/8,0,1\n";
    AnswerBoxes({{kFixQuestion, wxNO}, {L"Unempty log file ", wxNO}});
    const auto answer = m_answer;
    bool bAsked = false;
    bool bRunning = false;
    bool bMarked = false;
    DWORD buckets = 0;
    bool bRookLoaded = true;
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(L"Unempty log file ", 0) == 0) {
            bAsked = true;
            bRunning = IsPrecalcWorkRunning();
            bMarked = IsAnySolvePending() && SolveShared().jobs.Busy() == busyBefore + 1 &&
                      ProblemClockSeconds(problem) >= 0;
            buckets = problem->GetTemporaryRegister()->m_nSubregisterBuckets;
            bRookLoaded = manager.FindRegister(KeyOfTypeName("R")) != nullptr;
        }
        return answer(text, style);
    };
    ChooseMenuItemInTheLoop(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(bAsked);
    EXPECT_TRUE(bRunning);
    EXPECT_TRUE(bMarked);
    EXPECT_EQ(buckets, 0x4000u);
    EXPECT_FALSE(bRookLoaded) << "every loaded register went";
    EXPECT_FALSE(IsPrecalcWorkRunning());
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(Status(), L"Complete (0 fault(s) found, 0 fixable, 0 fixed)");
    EXPECT_FALSE(IsAnySolvePending());
    EXPECT_EQ(SolveShared().jobs.Busy(), busyBefore);
    EXPECT_EQ(ProblemClockSeconds(problem), -1);

    // The generation command empties the manager and shrinks the register too: looked at from
    // inside its run, at the question about the queen's saved first level (answered Cancel).
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "Precalc"))
        if (entry.path().filename().string().rfind("Q.", 0) == 0)
            std::filesystem::remove(entry.path());
    ASSERT_TRUE(SaveTheFirstLevelOf("Q", m_dir / "Precalc" / "Q.precalc"));
    problem->GetTemporaryRegister()->ResizeBuckets(0x10000, true);
    problem->m_bySolveModeRequest = 0;
    bAsked = false;
    bool bQueenLoaded = true;
    BYTE solveMode = 0;
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) != 0)
            return (style & wxYES_NO) ? wxYES : wxOK;
        bAsked = true;
        bRunning = IsPrecalcWorkRunning();
        buckets = problem->GetTemporaryRegister()->m_nSubregisterBuckets;
        bQueenLoaded = manager.FindRegister(KeyOfTypeName("Q")) != nullptr;
        // A one-solution request, once the working buffer passed its memory check.
        solveMode = problem->m_bySolveModeRequest;
        return static_cast<int>(wxCANCEL);
    };
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    ASSERT_TRUE(bAsked);
    EXPECT_TRUE(bRunning);
    EXPECT_EQ(buckets, 0x4000u);
    EXPECT_FALSE(bQueenLoaded);
    EXPECT_EQ(solveMode, 1);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_EQ(Status(), L"Cancelled");
}

// While the generation command runs, the displayed problem is marked pending,
// the busy indicator is on and the problem's clock runs; all of it ends with
// the run, before its result box. The marks are looked at from inside the
// run, held by the pause from the question about a saved first level, and
// again at the box.
TEST_F(PrecalcCommandsTest, AGenerationRunsAsASolveOfTheDisplayedProblem)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_TRUE(SaveTheFirstLevelOf("Q", m_dir / "Precalc" / "Q.precalc"));
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const int busyBefore = SolveShared().jobs.Busy();
    const int pausedBefore = SolveShared().jobs.Paused();
    bool bMarksAtTheBox = true;
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0)
            PauseSolving(false);
        if (text.rfind(L"Success", 0) == 0)
            bMarksAtTheBox = IsAnySolvePending() || SolveShared().jobs.Busy() != busyBefore ||
                             ProblemClockSeconds(problem) != -1;
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    bool bMarked = false;
    const TRepeatedStep step([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        // Held by its problem's pause: its job is counted paused, its clock kept.
        bMarked = IsAnySolvePending() && SolveShared().jobs.Busy() == busyBefore &&
                  SolveShared().jobs.Paused() == pausedBefore + 1 && ProblemClockSeconds(problem) >= 0;
        ResumeSolving();
        return true;
    });
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    EXPECT_TRUE(bMarked) << IsAnySolvePending() << " " << SolveShared().jobs.Busy() << " "
                         << ProblemClockSeconds(problem);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    ASSERT_TRUE(WaitForSuccessBox()) << Status();
    EXPECT_FALSE(bMarksAtTheBox) << "the marks end before the result box";
    EXPECT_FALSE(IsAnySolvePending());
    EXPECT_EQ(SolveShared().jobs.Busy(), busyBefore);
    EXPECT_EQ(ProblemClockSeconds(problem), -1);
}

// A saved level found by the generation command is offered for resuming with
// Yes, No and Cancel; Cancel ends the command as cancelled, the files as they were.
TEST_F(PrecalcCommandsTest, CancelAtTheResumeQuestionLeavesTheSavedLevel)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7R/8/8/8/8/2k5/8/K7\n}\n", "rook.cp");
    const std::filesystem::path data = m_dir / "Precalc" / "R.precalc";
    TGenerationOptions stopAfterFirstLevel;
    const std::filesystem::path levelFile = m_dir / "Precalc" / "R.precalc.iter";
    stopAfterFirstLevel.isStopped = [&] { return std::filesystem::exists(levelFile); };
    ASSERT_EQ(GeneratePrecalcData("R", stopAfterFirstLevel).result, TGenerationResult::Cancelled);
    const std::vector<std::uint8_t> saved = precalc::ReadBytes(data);
    const wchar_t* const kResume = L"File already exists and contains up to #1.";
    AnswerBoxes({{kResume, wxCANCEL}});
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(WaitForStatus(L"Cancelled")) << Status();
    ASSERT_EQ(BoxesStartingWith(kResume).size(), 1u);
    EXPECT_EQ(precalc::ReadBytes(data), saved);
    EXPECT_EQ(precalc::ReadBytes(levelFile), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// While a run goes on, the window paints, a solve is refused as for any
// problem being solved (with the box that says so) and starts no thread, and
// another generation, a verification or a files scan is refused with the status text. All
// of it is done from inside the generation, held by the pause from the
// question about a saved first level; the command returns once it has ended.
TEST_F(PrecalcCommandsTest, WindowPaintsAndShowsProgressWhileTheWorkRuns)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 8/8/8/8/8/2k5/P7/K7\n}\n", "pawn.cp");
    // A promotion leads to the queen's and the rook's types.
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    ASSERT_TRUE(SaveTheFirstLevelOf("P", m_dir / "Precalc" / "P.precalc"));
    int paints = 0;
    m_frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        paints += IsPrecalcWorkRunning() ? 1 : 0;
        event.Skip();
    });
    const std::wstring running = L"A generation or verification of precalculated data is running";
    bool bAsked = false;
    bool bSolveStartedAfterRefusal = true;
    std::vector<std::wstring> refusals;
    auto askWhileRunning = [&] {
        bAsked = true;
        m_boxes.clear();
        ChooseMenuItem(res::CMD_SOLVE);
        bSolveStartedAfterRefusal = RunningSolveThreadCount() != 0;
        for (const int command : {res::CMD_VERIFY_GENERATED_DATA, res::CMD_PRECALCULATE, res::CMD_VERIFY_PRECALC_FILES,
                                  res::CMD_VERIFY_PRECALC_FILES_RESUME}) {
            SetStatusText(L"");
            ChooseMenuItem(command);
            refusals.push_back(Status());
            bSolveStartedAfterRefusal = bSolveStartedAfterRefusal || RunningSolveThreadCount() != 0;
        }
    };
    m_answer = [](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0)
            PauseSolving(false);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    const TRepeatedStep step([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        if (!bAsked)
            askWhileRunning();
        if (paints == 0) {
            m_frame->Refresh();
            m_frame->Update();
            return false;
        }
        if (IsPrecalcWorkPaused())
            ResumeSolving();
        return true;
    });
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    ASSERT_TRUE(bAsked);
    EXPECT_EQ(BoxesStartingWith(L"Search for solution of the current problem is pending").size(), 1u);
    EXPECT_EQ(refusals, (std::vector<std::wstring>{running, running, running, running}));
    EXPECT_FALSE(bSolveStartedAfterRefusal);
    EXPECT_GT(paints, 0);
    ASSERT_TRUE(WaitForSuccessBox()) << Status();
    EXPECT_EQ(Status(), L"");

    // A verification, held by the pause from the first task the window serves in it.
    AnswerBoxes({{kFixQuestion, wxNO}});
    std::set<std::wstring> seen;
    paints = 0;
    m_frame->CallAfter([] { PauseSolving(false); });
    const TRepeatedStep watch([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        seen.insert(Status());
        if (paints == 0) {
            m_frame->Refresh();
            m_frame->Update();
            return false;
        }
        if (IsPrecalcWorkPaused())
            ResumeSolving();
        return true;
    });
    ChooseMenuItemInTheLoop(res::CMD_VERIFY_GENERATED_DATA);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_GT(paints, 0);
    // Its progress comes every 500000 indexes, which this small type never reaches: no status is set before it.
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const std::wstring& s) { return s.rfind(L"Verifying", 0) == 0; }));
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const std::wstring& s) {
        return s.find(L"% (0 fault(s) found, 0 fixable, 0 fixed)") != std::wstring::npos;
    }));
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(Status(), L"Complete (0 fault(s) found, 0 fixable, 0 fixed)");

    // The stop command ends a verification, from the first task the window serves in it.
    m_frame->CallAfter([this] { ChooseMenuItem(res::CMD_STOP); });
    ChooseMenuItemInTheLoop(res::CMD_VERIFY_GENERATED_DATA);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    // The final status is posted as the run ends, after the box of the stop.
    auto ended = [] { return Status() == L"Cancelled" || Status().rfind(L"Complete", 0) == 0; };
    EXPECT_TRUE(Pump(ended, std::chrono::seconds(60))) << Status();
}

// A one-byte level that cannot be saved is told in an error box of its own,
// without an owner, and nothing is offered for removal.
TEST_F(PrecalcCommandsTest, ALevelThatCannotBeSavedIsAnErrorBox)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 8/8/8/8/8/2k5/P7/K7\n}\n", "pawn.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    const wchar_t* const error = L"Cannot open file to write: ";
    // Once a level is saved, the level file is made unwritable (at the question about resuming it,
    // inside the run): a later level's save fails.
    const std::filesystem::path levelFile = m_dir / "Precalc" / "P.precalc.iter";
    ASSERT_TRUE(SaveTheFirstLevelOf("P", m_dir / "Precalc" / "P.precalc"));
    m_answer = [&](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0) {
            std::filesystem::remove(levelFile);
            std::filesystem::create_directory(levelFile);
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(WaitForStatus(L"Failure")) << Status();
    ASSERT_TRUE(Pump([&] { return !BoxesStartingWith(error).empty(); }, std::chrono::seconds(10)));
    const auto at = static_cast<std::size_t>(
        std::find_if(m_boxes.begin(), m_boxes.end(), [&](const std::wstring& b) { return b.rfind(error, 0) == 0; }) -
        m_boxes.begin());
    EXPECT_EQ(m_boxes[at], std::wstring(error) + levelFile.wstring());
    EXPECT_EQ(m_boxCaptions[at], L"Error");
    EXPECT_FALSE(m_boxOwned[at]);
    EXPECT_TRUE(BoxesStartingWith(L"\nShould partially").empty());
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Precalc" / "P.precalc"));
}

// A failed level is told in an information box at level 1; from level 2 on
// the box asks whether to remove the partial files: Yes removes the data
// file and a 2-bit form's value file, never the level file.
struct TFailedLevelCase {
    const char* name;
    int levels;
    bool bTwoBit;
    int answer;
    bool bAsked;
    bool bRemoved;
};

class FailedLevel : public PrecalcCommandsTest, public ::testing::WithParamInterface<TFailedLevelCase> {};

TEST_P(FailedLevel, OffersToRemoveThePartialFilesFromLevelTwoOn)
{
    const TFailedLevelCase& c = GetParam();
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    const std::filesystem::path data = m_dir / "Precalc" / "Q.precalc";
    for (const char* suffix : {"", ".iter", ".details"})
        precalc::WriteBytes(WithSuffix(data, suffix), {1, 0, 0, 0});
    TGenerationOutcome outcome;
    outcome.failure = TGenerationFailure::LevelFailed;
    outcome.message = "An error occurred during data generation.\nthe level failed\n";
    outcome.levels = c.levels;
    outcome.bTwoBit = c.bTwoBit;
    outcome.dataFile = data;
    AnswerBoxes({{L"An error occurred", c.answer}});
    ReportFailedGeneration(outcome);
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::wstring question = L"\nShould partially generated file(s) be removed from disk?";
    EXPECT_EQ(m_boxes[0], L"An error occurred during data generation.\nthe level failed\n" +
                              (c.bAsked ? question : std::wstring()));
    EXPECT_EQ(m_boxCaptions[0], c.bAsked ? L"Question" : L"Information");
    EXPECT_EQ(std::filesystem::exists(data), !c.bRemoved);
    EXPECT_EQ(std::filesystem::exists(WithSuffix(data, ".details")), !(c.bRemoved && c.bTwoBit));
    EXPECT_TRUE(std::filesystem::exists(WithSuffix(data, ".iter")));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FailedLevel,
    ::testing::Values(TFailedLevelCase{"FirstLevel", 1, false, wxYES, false, false},
                      TFailedLevelCase{"SecondLevelYes", 2, false, wxYES, true, true},
                      TFailedLevelCase{"SecondLevelNo", 2, false, wxNO, true, false},
                      TFailedLevelCase{"TwoBitYes", 3, true, wxYES, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A finished generation whose compressed copy could not be made tells that first, in a box without an
// owner, and then its success.
TEST_F(PrecalcCommandsTest, AFailedCompressionIsToldBeforeTheSuccess)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    TGenerationOutcome outcome;
    outcome.result = TGenerationResult::Done;
    outcome.message = "An error occurred during data compression";
    m_boxes.clear();
    m_boxOwned.clear();
    ReportGenerationOutcome(outcome, true);
    ASSERT_TRUE(Pump([&] { return m_boxes.size() >= 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(m_boxes[0], L"An error occurred during data compression");
    EXPECT_FALSE(m_boxOwned[0]);
    EXPECT_EQ(m_boxes[1], L"Success");
}

// A saved level that the next level cannot read back (here the 2-bit form's
// value file went while level 1 ran) is told in an information box owned by
// the main window, in the window's language; nothing is offered for removal.
TEST_F(PrecalcCommandsTest, ASavedLevelThatCannotBeReadBackIsAnInformationBox)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    struct TLanguageCase {
        int language;
        const wchar_t* text;
        const wchar_t* caption;
    };
    const TLanguageCase cases[] = {
        {1, L"Error reading register data from disk (not enough memory? UseDataPackedForRandomAccess off?)",
         L"Information"},
        {0, L"Błąd odczytu zapisanego rejestru (brak pamięci? UseDataPackedForRandomAccess off?)", L"Informacja"},
    };
    for (const TLanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguageId(c.language);
        PublishLanguageToEngine();
        for (const auto& entry : std::filesystem::directory_iterator(m_dir / "Precalc"))
            std::filesystem::remove(entry.path());
        TGenerationOptions options;
        options.bTwoBitForm = true;
        std::atomic<bool> bRemoved{false};
        options.progress = [&](int, double, bool, int) {
            if (!bRemoved.exchange(true))
                std::filesystem::remove(m_dir / "Precalc" / "Q.precalc.details");
        };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
        ASSERT_EQ(outcome.result, TGenerationResult::Failed);
        m_boxes.clear();
        m_boxCaptions.clear();
        m_boxOwned.clear();
        ReportFailedGeneration(outcome);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], c.text);
        EXPECT_EQ(m_boxCaptions[0], c.caption);
        EXPECT_TRUE(m_boxOwned[0]);
        EXPECT_TRUE(std::filesystem::exists(m_dir / "Precalc" / "Q.precalc"));
    }
    SetLanguageId(1);
    PublishLanguageToEngine();
}

// A composite type with a black pawn off the fixed squares (b4, below it the
// bishop b3 and an empty b2): the generation asks whether to use the short
// analysis, and the answer names the type. Yes gives the pawn its bound; No
// leaves the bound out, and the estimate of the longest sub-type mate cannot
// work on such a name: the generation fails with the estimate's text.
// The Yes type's data file, laid there beforehand (the queen and the king on
// 64 - 14 free squares each, the pawn on b7 down to b4: 50 x 50 x 4 indexes,
// one with a mate in 2), is found and asked about, and Yes goes on with the
// mates in 3. The run is on the window's thread, which serves the window
// while the run is paused (held from that question, with two threads) and,
// with one thread, in its progress reports: the first task served stops it.
// No comes first: its run fails before it places a man, and so does the
// paused one, while a run stopped after its first placements leaves the last
// one tested in the start position (a position of no pattern then, when the
// next round would read it).
TEST_F(PrecalcCommandsTest, TheShortAnalysisAnswerNamesTheCompositeType)
{
    struct TCase {
        int answer;
        const char* type;
        int threads;
        bool bPausedInTheRun;
        const wchar_t* statusInTheRun; // its start
    };
    const char* const kBound = "Qkp(b7)+Ka1+Bc1+Nf1g2+bb3+nh1+pa2c2f2a3c3g3a4c4";
    const TCase cases[] = {
        {wxNO, "Qkp+Ka1+Bc1+Nf1g2+bb3+nh1+pa2c2f2a3c3g3a4c4", 1, false, nullptr},
        {wxYES, kBound, 2, true, L"Generating Qkp(b7)+Ka1+Bc1+Nf1g2+bb3+nh1+pa2c2f2a3c3g3a4c4"},
        {wxYES, kBound, 1, false, L"TR="},
    };
    constexpr const wchar_t* kStored = L"The file already exists and contains up to #2.";
    constexpr const wchar_t* kShortAnalysis = L"Should short analysis for unblocked black pawns be used?";
    OpenShellOn("UTF-8\n\n1 #6\n{\n\tFEN: 3Q4/8/4k3/8/ppp5/pbp3p1/p1p2pN1/K1B2N1n\n}\n", "pawns.cp");
    ASSERT_FALSE(HasFatalFailure());
    std::filesystem::create_directories(m_dir / "CustomPrecalc");
    std::vector<std::uint8_t> stored(50 * 50 * 4, 0xFF);
    stored[1] = 2;
    precalc::WriteBytes(m_dir / "CustomPrecalc" / (MakeTypeFileName(kBound) + ".precalc"), stored);
    const int threads = SolveShared().threadCount.Count();
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.answer == wxYES ? "Yes" : "No") << ", threads " << c.threads);
        m_boxes.clear();
        SolveShared().threadCount.Choose(c.threads);
        m_answer = [&c](const std::wstring& text, long style) {
            if (text.rfind(kShortAnalysis, 0) == 0)
                return c.answer;
            if (text.rfind(kStored, 0) == 0 && c.bPausedInTheRun)
                PauseSolving(false);
            return (style & wxYES_NO) ? static_cast<int>(wxYES) : static_cast<int>(wxOK);
        };
        SetStatusText(L"");
        std::wstring statusInTheRun;
        bool bPausedWhenServed = false;
        if (c.answer == wxYES)
            m_frame->CallAfter([&] {
                statusInTheRun = Status();
                bPausedWhenServed = IsPrecalcWorkPaused();
                ChooseMenuItem(res::CMD_STOP);
            });
        ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
        EXPECT_FALSE(IsPrecalcWorkRunning());
        EXPECT_EQ(BoxesStartingWith(kShortAnalysis).size(), 1u);
        if (c.answer == wxYES) {
            EXPECT_EQ(BoxesStartingWith(kStored).size(), 1u);
            EXPECT_EQ(statusInTheRun.rfind(c.statusInTheRun, 0), 0u) << wxString(statusInTheRun).ToStdString();
            if (!c.bPausedInTheRun) {
                EXPECT_NE(statusInTheRun.find(L"Searching for #3"), std::wstring::npos)
                    << wxString(statusInTheRun).ToStdString();
            }
            EXPECT_EQ(bPausedWhenServed, c.bPausedInTheRun);
            EXPECT_EQ(Status(), L"Cancelled");
            EXPECT_TRUE(BoxesStartingWith(L"Not implemented yet!!!").empty());
        } else {
            // The failure may already have replaced the status; the box says why.
            ASSERT_TRUE(Pump([this] { return !IsPrecalcWorkRunning() && Status() == L"Failure"; },
                             std::chrono::seconds(60)))
                << Status();
            EXPECT_EQ(BoxesStartingWith(L"Not implemented yet!!!").size(), 1u);
        }
    }
    SolveShared().threadCount.Choose(threads);
}

// No to a question about a setting that slows the run down cancels the
// command before anything is marked: the status says "Cancelled".
// The verification command marks the displayed problem pending, turns the
// busy indicator on and runs the problem's clock before its first question;
// a No to a question ends all of it, as the end of the run does.
TEST_F(PrecalcCommandsTest, TheVerificationCommandMarksItsProblemBeforeItsQuestions)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const int busyBefore = SolveShared().jobs.Busy();
    std::vector<std::wstring> markedAt;
    AnswerBoxes({{L"Option to use compressed data", wxYES}, {kFixQuestion, wxNO}});
    const auto answer = m_answer;
    m_answer = [&](const std::wstring& text, long style) {
        if (IsAnySolvePending() && SolveShared().jobs.Busy() == busyBefore + 1 && ProblemClockSeconds(problem) >= 0)
            markedAt.push_back(text.substr(0, 20));
        return answer(text, style);
    };
    EditSettings().useDataPackedForRandomAccess = 1;
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(markedAt,
              (std::vector<std::wstring>{L"Option to use compre", L"Option to use data f", L"Should program try t"}));
    EXPECT_FALSE(IsAnySolvePending());
    EXPECT_EQ(SolveShared().jobs.Busy(), busyBefore);

    markedAt.clear();
    AnswerBoxes({{L"Option to use compressed data", wxNO}});
    m_answer = [&, no = m_answer](const std::wstring& text, long style) {
        if (IsAnySolvePending() && SolveShared().jobs.Busy() == busyBefore + 1)
            markedAt.push_back(text.substr(0, 20));
        return no(text, style);
    };
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_EQ(markedAt, std::vector<std::wstring>{L"Option to use compre"});
    EXPECT_FALSE(IsAnySolvePending());
    EXPECT_EQ(SolveShared().jobs.Busy(), busyBefore);
    EXPECT_EQ(ProblemClockSeconds(problem), -1);
}

TEST_F(PrecalcCommandsTest, NoToASettingQuestionCancelsTheGeneration)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    EditSettings().useDataPackedForRandomAccess = 1;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    problem->m_bySolveModeRequest = 0;
    AnswerBoxes({{L"Option to use compressed data", wxNO}});
    SetStatusText(L"");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_EQ(Status(), L"Cancelled");
    EXPECT_EQ(problem->m_bySolveModeRequest, 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Precalc" / "Q.precalc"));
}

// A generation works on the displayed problem's start position: its special
// heuristics are cleared (and stay so); its stipulation shows the levels' plies
// while the run lasts, and the problem's own comes back at the end, so the
// problem does not count as changed.
TEST_F(PrecalcCommandsTest, TheStartPositionIsPreparedAndTheStipulationComesBack)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_FALSE(IsCurrentProblemModified());
    problem->GetStartPosition()->m_dwSpecialHeuristics |= 1;
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(WaitForSuccessBox()) << Status();
    EXPECT_EQ(problem->GetStartPosition()->m_dwSpecialHeuristics, 0u);
    EXPECT_TRUE(Pump([problem] { return problem->m_shPlies == 5; }, std::chrono::seconds(5))) << problem->m_shPlies;
    EXPECT_EQ(problem->m_shStartPlies, 5);
    EXPECT_EQ(problem->GetStipulationText(), L"#3");
    EXPECT_FALSE(IsCurrentProblemModified());
}

// The verification's texts speak the window's language, but its fix question is captioned "Question" in
// every language; a verification that ends before its pass (no data) sets no status of its own.
TEST_F(PrecalcCommandsTest, FixQuestionsAreCaptionedQuestionInEveryLanguage)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    EditSettings().useDataPackedForRandomAccess = 0;
    EditSettings().globalRegisterForceDiskAccess = false;
    struct TLanguageCase {
        int language;
        const wchar_t* fixQuestion;
        const wchar_t* noInformation;
        const wchar_t* informationCaption;
    };
    const TLanguageCase cases[] = {
        {0, L"Czy program ma próbować naprawić dane w przypadku wykrycia błędu?\n\nUwaga: wybierz CANCEL, aby "
            L"zapytać później",
         L"Brak informacji o pozycjach tego typu", L"Informacja"},
        {1, L"Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later",
         L"No information about positions of this type", L"Information"},
        {2, L"Чи має програма спробувати виправити дані, якщо буде виявлено помилку?\n\nПримітка: виберіть CANCEL, "
            L"щоб запитати пізніше",
         L"Немає інформації про позиції цього типу", L"Інформація"},
    };
    for (const TLanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguageId(c.language);
        m_boxes.clear();
        m_boxCaptions.clear();
        m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
        SetStatusText(L"before");
        ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
        ASSERT_TRUE(Pump([&] { return !IsPrecalcWorkRunning() && m_boxes.size() >= 2; }, std::chrono::seconds(30)));
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[0], c.fixQuestion);
        EXPECT_EQ(m_boxCaptions[0], L"Question");
        EXPECT_EQ(m_boxes[1], c.noInformation);
        EXPECT_EQ(m_boxCaptions[1], c.informationCaption);
        EXPECT_EQ(Status(), L"before") << "an early end sets no status";
    }
    SetLanguageId(1);
}

// A displayed position of a type that has no data (bare kings, more men than any data holds) is verified as
// any other: after the fix question the run tells that there is no information about its type.
TEST_F(PrecalcCommandsTest, AVerificationOfATypeWithoutAnyDataSaysSoAfterItsQuestions)
{
    EditSettings().useDataPackedForRandomAccess = 0;
    EditSettings().globalRegisterForceDiskAccess = false;
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7k/8/8/8/8/8/8/K7\n}\n\n"
                "2 #3\n{\n\tFEN: 7k/8/8/8/8/8/8/KNNNNNN1\n}\n",
                "nodata.cp");
    ASSERT_FALSE(HasFatalFailure());
    for (const std::int32_t number : {1, 2}) {
        SCOPED_TRACE(number);
        GoToProblemNumberText(std::to_wstring(number));
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), number);
        m_boxes.clear();
        m_boxCaptions.clear();
        AnswerBoxes({{kFixQuestion, wxNO}});
        SetStatusText(L"before");
        ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
        ASSERT_TRUE(Pump([&] { return !IsPrecalcWorkRunning() && m_boxes.size() >= 2; }, std::chrono::seconds(30)));
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[0].rfind(kFixQuestion, 0), 0u);
        EXPECT_EQ(m_boxes[1], L"No information about positions of this type");
        EXPECT_EQ(m_boxCaptions[1], L"Information");
        EXPECT_EQ(Status(), L"before");
        EXPECT_FALSE(IsProblemPending(number, false));
    }
}

// With disk access forced on, a verification first asks about it, in the
// program's own words, and No ends the command before anything is verified.
TEST_F(PrecalcCommandsTest, TheVerificationsDiskAccessQuestionKeepsItsOwnWords)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    EditSettings().useDataPackedForRandomAccess = 0;
    EditSettings().globalRegisterForceDiskAccess = true;
    const std::wstring question =
        L"Option to use data from disk (ini: GlobalRegisterForceDiskAccess) without loading to memory is on - it "
        L"SIGNIFICANTLY slows down data generation process.\nDo you want to continue?\n\nNOTE: Select CANCEL to "
        L"continue wit changed setting (load data to memory for much better performance)";
    AnswerBoxes({{L"Option to use data from disk", wxNO}});
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(Pump([&] { return !IsPrecalcWorkRunning() && !m_boxes.empty(); }, std::chrono::seconds(30)));
    EditSettings().globalRegisterForceDiskAccess = false;
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], question);
    EXPECT_EQ(m_boxCaptions[0], L"Question");
}

// Nothing is refused before the generation runs: the settings' questions come first, and a type whose data
// is missing fails the level that first reads it, which names it (a pawn's promotion to a rook needs the
// rook's data at level 3), offering to remove the partial files from level 2 on.
TEST_F(PrecalcCommandsTest, AMissingSubtypeFailsTheLevelThatReadsIt)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 8/8/8/8/8/2k5/P7/K7\n}\n", "pawn.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const wchar_t* const failure = L"An error occurred during data generation.\nNo global register found for position type R";
    EditSettings().useDataPackedForRandomAccess = 1;
    EditSettings().globalRegisterForceDiskAccess = false;
    AnswerBoxes({{L"Option to use compressed data", wxYES}, {L"An error occurred", wxNO}});
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(WaitForStatus(L"Failure")) << Status();
    ASSERT_TRUE(Pump([&] { return !IsPrecalcWorkRunning() && !BoxesStartingWith(failure).empty(); },
                     std::chrono::seconds(60)));
    EditSettings().useDataPackedForRandomAccess = 0;
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].rfind(L"Option to use compressed data", 0), 0u);
    EXPECT_NE(BoxesStartingWith(failure)[0].find(L"\nShould partially generated file(s) be removed from disk?"),
              std::wstring::npos);
    // Answered No: the saved levels stay for a run once the rook's data is there.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Precalc" / "P.precalc"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Precalc" / "P.precalc.iter"));
}

// White Ka1, Pb7, Black Kh8, Rh2, in a table of king and pawn against king and
// rook whose first-pass log names only this position: the promotion b7-b8=Q
// reaches king and queen against king and rook, which has no data and which
// the material does not decide. The placement goes to the clipboard through the
// clipboard writer, so a clipboard that refuses it says so, and the Info box
// names the placement.
TEST_F(PrecalcCommandsTest, AReplyIntoATypeWithoutDataPutsItsPlacementOnTheClipboard)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7k/1P6/8/8/8/8/7r/K7\n}\n", "pawn.cp");
    const TGlobalRegister pawn(KeyOfTypeName("Pr"));
    const std::uint64_t index = pawn.GetIndexOfPositionWithPawns(testboard::MakeBoard(
        {{"a1", WHITE_KING}, {"b7", WHITE_PAWN}, {"h8", BLACK_KING}, {"h2", BLACK_ROOK}}));
    // Every position a mate in one, so that the second pass rechecks only the logged one.
    std::vector<std::uint8_t> table(pawn.GetIndexCount(), 1);
    table[0] = kDataFlagPawnSquares;
    precalc::WriteSealedBytes(pawn.GetDataFileName(kDataFileRaw, false, false), table);
    std::ofstream(m_dir / "PrecalcFailuresPr.txt") << index << ", logged\n";
    for (const bool bRefused : {false, true}) {
        m_boxes.clear();
        m_boxCaptions.clear();
        std::vector<std::wstring> placed;
        SetClipboardBackend({[&](const std::wstring& text, bool) {
                                 placed.push_back(text);
                                 return !bRefused;
                             },
                             [](TClipboardContent&) { return false; }});
        AnswerBoxes({{kFixQuestion, wxNO}});
        ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
        ASSERT_TRUE(Pump([&] { return !IsPrecalcWorkRunning() && !BoxesStartingWith(L"Register not found").empty(); },
                         std::chrono::seconds(20)))
            << WideToNarrow(Status());
        Pump([] { return false; }, std::chrono::milliseconds(200));
        SetClipboardBackend({});
        ASSERT_EQ(placed.size(), 1u) << bRefused;
        // After b7-b8=Q the king's evasions are Kh7 and Kg7.
        const std::string after = WideToNarrow(placed[0]);
        EXPECT_TRUE(after == "1Q6/7k/8/8/8/8/7r/K7" || after == "1Q6/6k1/8/8/8/8/7r/K7") << after;
        const std::wstring named = L"Register not found or loaded for position " + placed[0] + L" !";
        ASSERT_EQ(BoxesStartingWith(named).size(), 1u) << bRefused;
        const auto at = std::find(m_boxes.begin(), m_boxes.end(), named) - m_boxes.begin();
        EXPECT_EQ(m_boxCaptions[static_cast<std::size_t>(at)], L"Info");
        EXPECT_EQ(BoxesStartingWith(L"Operation failed").size(), bRefused ? 1u : 0u) << bRefused;
    }
}

TEST_F(PrecalcCommandsTest, FilesScanWithoutVerificationListsTheMissingTypes)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    AnswerBoxes({{L"Should correctness of data be verified?", wxNO}, {kMissing, wxNO}});
    SetStatusText(L"before the scan");
    ChooseMenuItem(res::CMD_VERIFY_PRECALC_FILES);
    ASSERT_TRUE(Pump([] { return !IsPrecalcWorkRunning(); }, std::chrono::seconds(60)));
    // The scan sets no status of its own, at its start or at its end.
    Pump([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(Status(), L"before the scan");
    const std::vector<std::wstring> missing = BoxesStartingWith(kMissing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], std::wstring(kMissing) + L"3 pieces without pawns:\nQ; R\n\nShould program look for "
                                                   L"missing precalculated data for positions with more pieces?");
    EXPECT_EQ(GuiLog().find("verification"), std::string::npos);
}

// The files scan's opening question is asked in the window's language, under the question caption.
TEST_F(PrecalcCommandsTest, TheFilesScansQuestionSpeaksTheWindowsLanguage)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    struct TLanguageCase {
        int language;
        const wchar_t* start;
        const wchar_t* caption;
    };
    const TLanguageCase cases[] = {
        {0, L"Czy sprawdzić poprawność danych?\n\n", L"Pytanie"},
        {1, L"Should correctness of data be verified?\n\n", L"Question"},
        {2, L"Чи перевіряти правильність даних?\n\n", L"Питання"},
    };
    for (const TLanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguageId(c.language);
        m_boxes.clear();
        m_boxCaptions.clear();
        m_boxStyles.clear();
        m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
        ChooseMenuItem(res::CMD_VERIFY_PRECALC_FILES);
        ASSERT_TRUE(Pump([] { return !IsPrecalcWorkRunning(); }, std::chrono::seconds(60)));
        ASSERT_FALSE(m_boxes.empty());
        EXPECT_EQ(m_boxes[0].rfind(c.start, 0), 0u) << WideToNarrow(m_boxes[0]);
        EXPECT_EQ(m_boxCaptions[0], c.caption);
        EXPECT_EQ(m_boxStyles[0] & (wxYES_NO | wxCANCEL | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    }
    SetLanguageId(1);
}

TEST_F(PrecalcCommandsTest, TheFilesScanEndsWithinItsCommandServingTheWindowWhileItVerifies)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    AnswerBoxes({{kMissing, wxNO}});
    // A task waiting for the UI thread runs while the scan goes on: the window is served.
    bool bServedDuringTheScan = false;
    m_frame->CallAfter([&] { bServedDuringTheScan = IsPrecalcWorkRunning(); });
    std::vector<bool> boxesOnTheUiThread;
    std::vector<long> styles;
    const auto answer = m_answer;
    m_answer = [&](const std::wstring& text, long style) {
        boxesOnTheUiThread.push_back(IsUiThread());
        styles.push_back(style);
        return answer(text, style);
    };
    {
        // The command runs inside the window's event loop, as a menu choice does.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        ChooseMenuItem(res::CMD_VERIFY_PRECALC_FILES);
    }
    // The command returns once the scan has ended: both types verified, the first list shown.
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(bServedDuringTheScan);
    ASSERT_EQ(BoxesStartingWith(kMissing).size(), 1u);
    EXPECT_EQ(boxesOnTheUiThread, std::vector<bool>(m_boxes.size(), true));
    // The list of missing types asks with Yes and No and shows no icon.
    ASSERT_EQ(styles.size(), m_boxes.size());
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].rfind(kMissing, 0) == 0) {
            EXPECT_EQ(styles[i] & (wxICON_MASK | wxYES_NO | wxOK), wxYES_NO);
        }
    }
    const std::string log = GuiLog();
    for (const char* name : {"Q", "R"})
        EXPECT_NE(log.find(std::string("Verification of precalculated data for position type ") + name +
                           " complete - all OK"),
                  std::string::npos)
            << log;
}

// Each type the scan verifies runs with the displayed problem's scheduler set
// to normal: a stop left by an earlier run holds neither it nor the scan.
TEST_F(PrecalcCommandsTest, EachVerificationOfTheFilesScanSetsTheProblemsSchedulerToNormal)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    problem->Run().m_schedulerState.StopAll();
    AnswerBoxes({{kMissing, wxNO}});
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        ChooseMenuItem(res::CMD_VERIFY_PRECALC_FILES);
    }
    EXPECT_FALSE(IsPrecalcWorkRunning());
    // Nothing stopped it meanwhile: it is left as the verification set it.
    EXPECT_EQ(problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL);
    const std::string log = GuiLog();
    EXPECT_NE(log.find("Verification of precalculated data for position type Q complete - all OK"), std::string::npos)
        << log;
    EXPECT_EQ(log.find(" but stopped by user."), std::string::npos) << log;
}

// The scan's line for a verified type gives the fault count its verification stored: one value of
// the queen's data wrong (a longest mate, in 10, which no other value leans on, stored as no mate)
// is one fault, and a scan verification fixes nothing, so the file stays as it was.
TEST_F(PrecalcCommandsTest, TheFilesScanLogsTheFaultCountOfEachVerifiedType)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = m_dir / "Precalc" / "Q.precalc";
    std::vector<std::uint8_t> broken = precalc::ReadBytes(data);
    const auto damaged = static_cast<std::size_t>(std::find(broken.begin() + 1, broken.end(), 10) - broken.begin());
    ASSERT_LT(damaged, broken.size());
    broken[damaged] = 0;
    precalc::WriteBytes(data, broken);
    // Sealed as the program seals its data: the fault is one a generation left, not a damaged copy.
    precalc::Seal(data);
    TGlobalRegisterManager::Instance().Reset(false);
    AnswerBoxes({{kMissing, wxNO}});
    ChooseMenuItemInTheLoop(res::CMD_VERIFY_PRECALC_FILES);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    const std::string log = GuiLog();
    EXPECT_NE(log.find("Verification of precalculated data for position type Q complete: 1 failure(s) detected"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find(" but stopped by user."), std::string::npos) << log;
    EXPECT_EQ(precalc::ReadBytes(data), broken);
}

// The scan looks for each type's data with the settings as the user left them, and switches
// disk access and packed random access off only inside each verification: with disk access
// forced, a type whose data exists only as a packed random-access file cannot be read and is
// listed as missing (not verified), while a type with its raw file is read from disk and verified.
TEST_F(PrecalcCommandsTest, TheFilesScanLooksForDataWithTheSettingsAsTheyStand)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    const std::vector<std::uint8_t> queen = precalc::ReadBytes(m_dir / "Precalc" / "Q.precalc");
    ASSERT_FALSE(queen.empty());
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "Precalc"))
        if (entry.path().filename().string().rfind("Q.", 0) == 0)
            std::filesystem::remove(entry.path());
    ASSERT_TRUE(precalc::WriteLzwFile(m_dir / "Precalc" / "Q.precalc.packed.lzw", queen, 0));
    TGlobalRegisterManager::Instance().Reset(false);
    // Packed random access off: with it, the packed file would be read from disk, and found.
    const bool bDiskBefore = Settings().globalRegisterForceDiskAccess;
    const auto packedBefore = Settings().useDataPackedForRandomAccess;
    EditSettings().globalRegisterForceDiskAccess = true;
    EditSettings().useDataPackedForRandomAccess = 0;
    PublishSettingsToEngine();
    AnswerBoxes({{kMissing, wxNO}, {L"Save full decompressed data file", wxNO}});
    ChooseMenuItemInTheLoop(res::CMD_VERIFY_PRECALC_FILES);
    const bool bDiskAfter = GetGlobalRegisterSettings().bForceDiskAccess;
    EditSettings().globalRegisterForceDiskAccess = bDiskBefore;
    EditSettings().useDataPackedForRandomAccess = packedBefore;
    PublishSettingsToEngine();
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(bDiskAfter) << "the scan gives the setting back";
    const std::vector<std::wstring> missing = BoxesStartingWith(kMissing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], std::wstring(kMissing) + L"3 pieces without pawns:\nQ\n\nShould program look for "
                                                   L"missing precalculated data for positions with more pieces?");
    const std::string log = GuiLog();
    EXPECT_EQ(log.find("position type Q"), std::string::npos) << log;
    EXPECT_NE(log.find("Verification of precalculated data for position type R complete - all OK"), std::string::npos)
        << log;
}

// The window closed while the scan verifies a type: that verification stops,
// its line says so, and the scan ends there, asking nothing more.
TEST_F(PrecalcCommandsTest, TheFilesScanEndsWhenTheWindowClosesDuringAVerification)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    AnswerBoxes({{kMissing, wxYES}});
    // Runs while the first verification is served: the window is closed as its close box does.
    m_frame->CallAfter([this] { m_frame->Close(true); });
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        ChooseMenuItem(res::CMD_VERIFY_PRECALC_FILES);
    }
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(BoxesStartingWith(kMissing).empty());
    const std::string log = GuiLog();
    EXPECT_NE(log.find(" but stopped by user."), std::string::npos) << log;
    // The window goes away in the next idle pass.
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// The resume command on bare kings resumes from their type, whose name is empty: no present type has it,
// so the scan lists the missing types and verifies nothing.
TEST_F(PrecalcCommandsTest, TheResumedFilesScanOnBareKingsVerifiesNothing)
{
    OpenShellOn("UTF-8\n\n1 #2\n{\n\tFEN: 7k/8/8/8/8/8/8/K7\n}\n", "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    AnswerBoxes({{kMissing, wxNO}});
    ChooseMenuItem(res::CMD_VERIFY_PRECALC_FILES_RESUME);
    ASSERT_TRUE(Pump([&] { return !IsPrecalcWorkRunning() && !BoxesStartingWith(kMissing).empty(); },
                     std::chrono::seconds(60)));
    const std::vector<std::wstring> missing = BoxesStartingWith(kMissing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].rfind(std::wstring(kMissing) + L"3 pieces with pawns:\nP\n", 0), 0u);
    const std::string log = GuiLog();
    EXPECT_EQ(log.find("verification of precalculated data"), std::string::npos) << log;
    EXPECT_EQ(log.find("Verification of precalculated data"), std::string::npos) << log;
}

struct TScanCase {
    const char* name;
    const char* fen; // the displayed position
    int command;
    std::vector<std::string> verified;
    std::vector<std::string> skipped;
};

class PrecalcFilesScan : public PrecalcCommandsTest, public ::testing::WithParamInterface<TScanCase> {};

TEST_P(PrecalcFilesScan, VerifiesThePresentTypesFromItsStart)
{
    const TScanCase& c = GetParam();
    // A mate in two (3 plies): each verification of the scan gives the displayed position 13 plies.
    const std::string collection = std::string("UTF-8\n\n1 #2\n{\n\tFEN: ") + c.fen + "\n}\n";
    OpenShellOn(collection.c_str(), "scan.cp");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    AnswerBoxes({{kMissing, wxNO}});
    ChooseMenuItem(c.command);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    // Three men without pawns are all there: the first list is that of three men with pawns.
    const std::vector<std::wstring> missing = BoxesStartingWith(kMissing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], std::wstring(kMissing) + L"3 pieces with pawns:\nP\n\nShould program look for missing "
                                                   L"precalculated data for positions with more pieces?");
    const std::string log = GuiLog();
    for (const std::string& name : c.verified) {
        EXPECT_NE(log.find("Starting verification of precalculated data for position type " + name),
                  std::string::npos);
        EXPECT_NE(log.find("Verification of precalculated data for position type " + name + " complete - all OK"),
                  std::string::npos)
            << log;
    }
    for (const std::string& name : c.skipped)
        EXPECT_EQ(log.find("position type " + name), std::string::npos) << log;
    // The displayed position is the last verified type's sample: kings on f8 and h8, its man on a2.
    const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(displayed, nullptr);
    EXPECT_EQ(displayed->m_aBoard[61], WHITE_KING);
    EXPECT_EQ(displayed->m_aBoard[63], BLACK_KING);
    EXPECT_EQ(displayed->m_aBoard[8], WHITE_ROOK);
    EXPECT_EQ(std::count(std::begin(displayed->m_aBoard), std::end(displayed->m_aBoard), PIECE_EMPTY), 61);
    EXPECT_EQ(displayed->m_shPliesLeft, 13);
    EXPECT_EQ(displayed->m_shPliesAtStart, 13);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PrecalcFilesScan,
    ::testing::Values(TScanCase{"Everything", "7Q/8/8/8/8/2k5/8/K7", res::CMD_VERIFY_PRECALC_FILES, {"Q", "R"}, {}},
                      TScanCase{"FromTheDisplayedType", "7R/8/8/8/8/2k5/8/K7", res::CMD_VERIFY_PRECALC_FILES_RESUME,
                                {"R"}, {"Q"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequiredPrecalcData, EveryNamedMaterialMustHaveItsData)
{
    precalc::TDataFolder folder("tq_required_precalc");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TChessProblem problem;
    problem.m_requires = {"Q"};
    EXPECT_TRUE(HasRequiredPrecalcData(problem, false));
    problem.m_requires = {"Q", "R"};
    EXPECT_FALSE(HasRequiredPrecalcData(problem, false));
    problem.m_allSolutionsRequires = {"R"};
    EXPECT_FALSE(HasRequiredPrecalcData(problem, true));
}

} // namespace

// A generation runs on the solve's threading: t threads per level over L levels give t^L threads,
// never more than the physical cores; one level, or t already filling the cores, gives t.
TEST(PrecalcThreads, TheSolvesThreadsPerLevelSpreadOverItsLevels)
{
    struct TCase {
        unsigned threads;
        int levels;
        std::uint64_t cores;
        unsigned expected;
    };
    const TCase cases[] = {
        {4, 2, 16, 16}, {4, 2, 8, 8},   {3, 2, 16, 9},  {2, 3, 16, 8}, {4, 1, 16, 4},
        {4, 0, 16, 4},  {8, 2, 8, 8},   {12, 2, 8, 12}, {1, 3, 16, 1}, {5, 3, 64, 64},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TotalThreadsForLevels(c.threads, c.levels, c.cores), c.expected)
            << c.threads << " threads, " << c.levels << " levels, " << c.cores << " cores";
}
