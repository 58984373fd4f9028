// The collection's file commands from the keyboard: an empty file opens as a
// new collection without a file, and a save keeps the file it replaces as its
// backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "app/app.h"
#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/navigation.h"
#include "app/clipboard.h"
#include "app/collection_questions.h"
#include "app/solve_control.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kCollection = "UTF-8\n\n"
                                    "1 #2\n{\n\tDescription: First\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
                                    "2 #2\n{\n\tDescription: Second\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";
// What another program writes into the file meanwhile.
constexpr const char* kOtherProgramsVersion = "UTF-8\n\n"
                                              "7 #3\n{\n\tDescription: Theirs\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CollectionFileCommandsTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    CollectionFileCommandsTest() : TOnPrivateDisplay("tq_collection_file_commands") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetFileDialogHandler([this](bool bSave, const std::wstring&) {
            m_dialogs.push_back(bSave);
            return m_nextPath.wstring();
        });
        OpenShellOn(kCollection, "mine.cp");
        if (HasFatalFailure())
            return;
        m_path = m_dir / "mine.cp";
        TakeKeyboardFocus(m_simulator);
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }

    // Presses the key until the condition holds; false after three tries.
    template <class F>
    bool PressUntil(int key, int modifiers, F&& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_simulator.Char(key, modifiers);
            if (Pump(done, sanitizerbuild::Scaled(1500ms)))
                return true;
            m_frame->ReclaimKeyboardFocus();
        }
        return false;
    }

    // Another program writes the file; its write time is later than the
    // program's, as that of a real later write is.
    void WriteAsAnotherProgram(const char* text)
    {
        const auto before = std::filesystem::last_write_time(m_path);
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
        std::filesystem::last_write_time(m_path, before + 5s);
    }

    // Every box shown, for a failure's message.
    std::string Boxes() const
    {
        std::string all;
        for (const std::wstring& box : m_boxes)
            all += "[" + WideToNarrow(box) + "] ";
        return all;
    }

    bool BoxShownWith(const std::wstring& part) const
    {
        for (const std::wstring& box : m_boxes)
            if (box.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    wxUIActionSimulator m_simulator;
    std::filesystem::path m_path;
    std::vector<bool> m_dialogs; // one per file dialog shown: true for a save dialog
};

TEST_F(CollectionFileCommandsTest, AnEmptyFileOpensAsTheTwoKingsInPositionSettingAndTheNextSaveAsksForAName)
{
    const std::filesystem::path empty = m_dir / "empty.cp";
    { std::ofstream created(empty); }
    m_nextPath = empty;
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); }));
    EXPECT_EQ(m_dialogs, std::vector<bool>{false});
    EXPECT_TRUE(m_boxes.empty()) << Boxes();

    ASSERT_EQ(g_openCollection.m_problems.size(), 1u);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->GetNumber(), 1);
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(shown, problem->GetStartPosition());
    int men = 0;
    for (const BYTE square : shown->m_aBoard)
        men += square != 0;
    EXPECT_EQ(men, 2);
    EXPECT_EQ(shown->m_aBoard[MakeSquare(4, 0)], WHITE_KING);
    EXPECT_EQ(shown->m_aBoard[MakeSquare(4, 7)], BLACK_KING);
    EXPECT_TRUE(IsPositionSettingMode());
    EXPECT_TRUE(g_openCollection.m_path.empty());
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_EQ(m_frame->GetLabel(), wxString(L"Tarnwick - Quillmere - " + empty.wstring())) << "the title names the file opened";

    // The save goes to the name chosen, never into the empty file opened.
    const std::filesystem::path named = m_dir / "named.cp";
    m_nextPath = named;
    ASSERT_TRUE(PressUntil('S', wxMOD_CONTROL, [this] { return m_dialogs.size() == 2; }));
    EXPECT_EQ(m_dialogs.back(), true);
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
    EXPECT_EQ(g_openCollection.m_path, named.wstring());
}

// A file that fails to load (one that holds no problem, only blanks, comments, the header or
// default clauses, or one the reader refuses) shows the reader's error and the failed-open
// status, and the collection becomes the two kings without a file, as an empty file opens; the
// history is emptied.
TEST_F(CollectionFileCommandsTest, AFileThatFailsToLoadShowsTheReadersErrorAndOpensAsTheTwoKings)
{
    struct TCase {
        const char* text;
        const wchar_t* error; // a part of the reader's message
    };
    const TCase cases[] = {
        {"UTF-8\n", L"Unexpected end of file."},
        {"// only a comment\n\n", L"Unexpected end of file."},
        {"UTF-8\n//!default #2 AllSolutions\n/* no problem here */\n", L"Unexpected end of file."},
        {"UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n2 #2\n{\n\tFEN: 4k3/8/8\n", L"Improper FEN code"},
    };
    for (const TCase& c : cases) {
        // The collection opened before holds its problems and a visit.
        m_nextPath = m_path;
        m_dialogs.clear();
        ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); })) << c.text;
        ASSERT_TRUE(Pump([this] { return g_openCollection.m_path == m_path.wstring(); }, 5s)) << c.text << Boxes();
        PushNavigationHistory(2);
        const std::filesystem::path file = m_dir / "no_problem.cp";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        m_nextPath = file;
        m_dialogs.clear();
        m_boxes.clear();
        ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); })) << c.text;
        ASSERT_TRUE(Pump([] { return g_openCollection.m_path.empty(); }, 5s)) << c.text << Boxes();
        ASSERT_EQ(m_boxes.size(), 1u) << c.text << Boxes();
        EXPECT_TRUE(BoxShownWith(c.error)) << c.text << Boxes();
        EXPECT_EQ(SolveShared().status.Message(), L"Error opening file") << c.text;
        ASSERT_EQ(g_openCollection.m_problems.size(), 1u) << c.text;
        const TChessProblem* problem = DisplayedProblem().currentProblem.load();
        ASSERT_NE(problem, nullptr) << c.text;
        EXPECT_EQ(problem->GetNumber(), 1) << c.text;
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        ASSERT_NE(shown, nullptr) << c.text;
        EXPECT_EQ(shown->GetFENString(true), "4k3/8/8/8/8/8/8/4K3") << c.text;
        EXPECT_TRUE(IsPositionSettingMode()) << c.text;
        EXPECT_TRUE(DisplayedProblem().navigationHistory.empty()) << c.text;
        EXPECT_EQ(FileText(file), c.text) << "the file opened stays as it was";
        EXPECT_EQ(m_frame->GetLabel(), wxString(L"Tarnwick - Quillmere")) << "a file that failed to load is not named";
    }
}

// A found move shown on the board (as a defence search shows its move, after its problem is no
// longer pending) holds the change watch back: the reload is offered once the move has been shown.
TEST_F(CollectionFileCommandsTest, AChangedFileIsOfferedForReloadOnlyOnceTheShownMoveHasEnded)
{
    WriteAsAnotherProgram(kOtherProgramsVersion);
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
    SolveShared().board.EnterBoardAnimation();
    PollOpenCollectionFile(m_frame);
    const bool bAskedWhileShown = BoxShownWith(L"Do you want to reload the file?");
    SolveShared().board.MovePlayed();
    SolveShared().board.LeaveBoardAnimation();
    EXPECT_FALSE(bAskedWhileShown) << Boxes();
    PollOpenCollectionFile(m_frame);
    EXPECT_TRUE(BoxShownWith(L"Do you want to reload the file?")) << Boxes();
}

// A save replaces the collection's file without a question, keeping what the file held as its
// ".BAK": another program's version (here after the reload was declined) and a file whose mode
// lets no one write it (which keeps its mode).
TEST_F(CollectionFileCommandsTest, ASaveReplacesTheFileWithoutAQuestionAndKeepsWhatItHeldAsItsBackup)
{
    namespace fs = std::filesystem;
    const fs::path backup = m_dir / "mine.cp.BAK";
    WriteAsAnotherProgram(kOtherProgramsVersion);
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
    PollOpenCollectionFile(m_frame);
    ASSERT_TRUE(BoxShownWith(L"Do you want to reload the file?")) << Boxes();
    m_boxes.clear();
    DisplayedProblem().currentProblem.load()->m_description = L"Mine, changed";
    ASSERT_TRUE(PressUntil('S', wxMOD_CONTROL, [this] { return FileText(m_path).find("Mine, changed") != std::string::npos; }))
        << Boxes();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_EQ(FileText(backup), kOtherProgramsVersion);
    EXPECT_FALSE(IsCurrentProblemModified());

    const std::string before = FileText(m_path);
    constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(m_path, kReadOnly);
    DisplayedProblem().currentProblem.load()->m_description = L"Mine, changed again";
    ASSERT_TRUE(PressUntil('S', wxMOD_CONTROL, [this] { return FileText(m_path).find("changed again") != std::string::npos; }))
        << Boxes();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_EQ(FileText(backup), before);
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all, kReadOnly);
    fs::permissions(m_path, fs::perms::owner_write, fs::perm_options::add);
}

// Ctrl+G with unsaved changes asks first, as every command leaving the problem
// does: Yes by default (Enter) saves, and the box opens.
TEST_F(CollectionFileCommandsTest, CtrlGWithUnsavedChangesAsksTheSaveQuestionWithYesByDefault)
{
    DisplayedProblem().currentProblem.load()->m_description = L"Mine, changed";
    long style = 0;
    m_answer = [&style](const std::wstring&, long boxStyle) {
        style = boxStyle;
        return (boxStyle & wxCANCEL_DEFAULT) ? wxCANCEL : ((boxStyle & wxYES_NO) ? wxYES : wxOK); // as Enter answers
    };
    ASSERT_TRUE(PressUntil('G', wxMOD_CONTROL, [this] { return !m_boxes.empty(); }));
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"There are changes in the current problem.\nDo you want to save them?"});
    EXPECT_FALSE(style & wxCANCEL_DEFAULT);
    EXPECT_TRUE(IsProblemComboOpen());
    EXPECT_NE(FileText(m_path).find("Mine, changed"), std::string::npos);
    EXPECT_FALSE(IsCurrentProblemModified());
    CloseProblemCombo();
}

// Leaving a problem paints the progress panel with its release message at once,
// before the old problem's data are released.
TEST_F(CollectionFileCommandsTest, LeavingAProblemPaintsTheReleaseMessageAtOnce)
{
    std::vector<std::wstring> painted;
    const auto record = [&painted](wxPaintEvent& event) {
        painted.push_back(SolveShared().status.Message());
        event.Skip();
    };
    m_frame->Bind(wxEVT_PAINT, record);
    ASSERT_TRUE(PressUntil(WXK_RIGHT, wxMOD_NONE, [] { return DisplayedProblem().currentProblem.load()->GetNumber() == 2; }));
    Pump([] { return false; }, 300ms);
    m_frame->Unbind(wxEVT_PAINT, record);
    EXPECT_NE(std::find(painted.begin(), painted.end(), std::wstring(L"Removing temporary data from memory...")), painted.end());
}

// Opening a file while the position-setting mode is on shows the file's
// first problem for play, as navigation does.
TEST_F(CollectionFileCommandsTest, OpeningAFileLeavesThePositionSettingMode)
{
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    ASSERT_TRUE(IsPositionSettingMode());
    const std::filesystem::path other = m_dir / "other.cp";
    std::ofstream(other, std::ios::binary) << kOtherProgramsVersion;
    m_nextPath = other;
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); }));
    ASSERT_TRUE(Pump([] { return g_openCollection.m_problems.count(7) == 1; }, sanitizerbuild::Scaled(3s)));
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 7);
    EXPECT_FALSE(IsPositionSettingMode());
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
}

// The first problem of an opened file is prepared as a start of its
// stipulation: its men are counted for the heuristics (counted by hand:
// White Kb1, Qd4, pawns a2 b2; Black Ke8, Rh8, pawn h7) and a position whose
// side not to move stands in check is still shown.
TEST_F(CollectionFileCommandsTest, TheFirstProblemOfAnOpenedFileHasItsMenCounted)
{
    const std::filesystem::path other = m_dir / "counted.cp";
    std::ofstream(other, std::ios::binary) << "UTF-8\n\n"
                                              "5 #3\n{\n\tFEN: 4k2r/7p/8/8/3Q4/8/PP6/1K6\n}\n\n"
                                              "6 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    m_nextPath = other;
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); }));
    ASSERT_TRUE(Pump([] { return g_openCollection.m_problems.count(5) == 1; }, sanitizerbuild::Scaled(3s)));
    TChessProblem* first = DisplayedProblem().currentProblem.load();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetNumber(), 5);
    const TStartCensus& census = first->Run().m_census;
    EXPECT_EQ(census.men, 7);
    EXPECT_EQ(census.whiteMen, 4);
    EXPECT_EQ(census.blackMen, 3);
    EXPECT_EQ(census.pawns, 3);
    EXPECT_EQ(census.whitePawns, 2);
    EXPECT_EQ(census.pieces, 4);
    EXPECT_EQ(first->GetStartPosition()->m_shPliesAtStart, 5);
    EXPECT_TRUE(m_boxes.empty()) << Boxes();

    // Black's king in check at the start of a mate task: shown, no box.
    const std::filesystem::path checked = m_dir / "checked.cp";
    std::ofstream(checked, std::ios::binary) << "UTF-8\n\n8 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4R1K1\n}\n";
    m_nextPath = checked;
    m_dialogs.clear();
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); }));
    ASSERT_TRUE(Pump([] { return g_openCollection.m_problems.count(8) == 1; }, sanitizerbuild::Scaled(3s)));
    ASSERT_NE(DisplayedProblem().currentProblem.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 8);
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
}

// A problem reached by the arrow key is prepared as a start of its
// stipulation as the first one of an opened file is: its men counted (by
// hand: White Qc1, Kg1, pawns f2 g2 h2; Black Ra8, Ke8, pawns a7 b7), its
// plies set; one whose side not to move stands in check is still shown. The
// open itself records no visit in the navigation history.
TEST_F(CollectionFileCommandsTest, AProblemReachedByTheArrowKeyHasItsMenCounted)
{
    const std::filesystem::path other = m_dir / "walked.cp";
    std::ofstream(other, std::ios::binary) << "UTF-8\n\n"
                                              "1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
                                              "2 #3\n{\n\tFEN: r3k3/pp6/8/8/8/8/5PPP/2Q3K1\n}\n\n"
                                              "3 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4R1K1\n}\n";
    m_nextPath = other;
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); }));
    ASSERT_TRUE(Pump([] { return g_openCollection.m_problems.count(3) == 1; }, sanitizerbuild::Scaled(3s)));
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);
    TChessProblem* second = g_openCollection.m_problems.at(2);
    ASSERT_EQ(second->Run().m_census.men, 0) << "not prepared before it is shown";
    EXPECT_TRUE(DisplayedProblem().navigationHistory.empty()) << "the open records no visit";

    ASSERT_TRUE(PressUntil(WXK_RIGHT, wxMOD_NONE, [] { return DisplayedProblem().currentProblem.load()->GetNumber() == 2; }));
    const TStartCensus& census = second->Run().m_census;
    EXPECT_EQ(census.men, 9);
    EXPECT_EQ(census.whiteMen, 5);
    EXPECT_EQ(census.blackMen, 4);
    EXPECT_EQ(census.pawns, 5);
    EXPECT_EQ(census.whitePawns, 3);
    EXPECT_EQ(census.blackPawns, 2);
    EXPECT_EQ(census.pieces, 4);
    EXPECT_EQ(second->GetStartPosition()->m_shPliesAtStart, 5);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), second->GetStartPosition());

    // Black's king in check at the start of a mate task: shown, no box.
    ASSERT_TRUE(PressUntil(WXK_RIGHT, wxMOD_NONE, [] { return DisplayedProblem().currentProblem.load()->GetNumber() == 3; }));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), g_openCollection.m_problems.at(3)->GetStartPosition());
    EXPECT_TRUE(m_boxes.empty()) << Boxes();

    // Back through the visits: the first problem, shown by the open, was none of them.
    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{2, 3}));
    m_frame->RunCommand(res::CMD_HISTORY_BACK);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    m_frame->RunCommand(res::CMD_HISTORY_BACK);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
}

// Removing the problems of another file: the current problem stays and the
// box says so; two equal positions there take out two equal ones here; No
// puts them back, Yes saves the collection without them. Appending the same
// file then adds nothing and says so under the information caption.
TEST_F(CollectionFileCommandsTest, RemovingTheProblemsOfAnotherFileKeepsTheCurrentOneAndTakesEqualPairs)
{
    const std::filesystem::path own = m_dir / "own.cp";
    std::ofstream(own, std::ios::binary) << "UTF-8\n\n"
                                            "1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
                                            "2 #2\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n\n"
                                            "3 #4\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n\n"
                                            "4 #3\n{\n\tFEN: 4k3/8/8/8/8/8/8/1Q2K3\n}\n";
    m_nextPath = own;
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); }));
    ASSERT_TRUE(Pump([] { return g_openCollection.m_problems.count(4) == 1; }, sanitizerbuild::Scaled(3s)));
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);
    const std::filesystem::path other = m_dir / "theirs.cp";
    std::ofstream(other, std::ios::binary) << "UTF-8\n\n"
                                              "10 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
                                              "11 #2\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n\n"
                                              "12 #2\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";
    const std::wstring removedText = L"Removed problems: 2\nWarning: the current problem cannot be removed."
                                     L"\n\nDo you want to save changes? (select 'No' to reject them)";
    m_boxes.clear();
    m_answer = [](const std::wstring&, long) { return wxNO; };
    m_nextPath = other;
    m_frame->RunCommand(res::CMD_REMOVE_PROBLEMS_OF_FILE);
    ASSERT_EQ(m_boxes.size(), 1u) << Boxes();
    EXPECT_EQ(m_boxes.back(), removedText);
    EXPECT_EQ(m_boxStyles.back(), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(g_openCollection.m_problems.size(), 4u) << "No puts them back";
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);

    m_boxes.clear();
    m_answer = [](const std::wstring&, long) { return wxYES; };
    m_frame->RunCommand(res::CMD_REMOVE_PROBLEMS_OF_FILE);
    ASSERT_EQ(m_boxes.size(), 1u) << Boxes();
    EXPECT_EQ(m_boxes.back(), removedText);
    EXPECT_EQ(g_openCollection.m_problems.count(2), 0u);
    EXPECT_EQ(g_openCollection.m_problems.count(3), 0u);
    EXPECT_EQ(g_openCollection.m_problems.count(1), 1u);
    EXPECT_EQ(g_openCollection.m_problems.count(4), 1u);
    const std::string saved = FileText(own);
    EXPECT_EQ(saved.find("K1k5"), std::string::npos) << saved;
    EXPECT_NE(saved.find("1Q2K3"), std::string::npos) << saved;

    // Problem 1's position is here with the same length: nothing to append, nothing differs.
    const std::filesystem::path same = m_dir / "same.cp";
    std::ofstream(same, std::ios::binary) << "UTF-8\n\n20 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
    m_boxes.clear();
    m_boxCaptions.clear();
    m_boxStyles.clear();
    m_nextPath = same;
    m_frame->RunCommand(res::CMD_APPEND_PROBLEMS);
    ASSERT_EQ(m_boxes.size(), 1u) << Boxes();
    EXPECT_EQ(m_boxes.back(), L"Appended problems: 0");
    EXPECT_EQ(m_boxCaptions.back(), L"Information");
    EXPECT_EQ(m_boxStyles.back(), wxOK | wxICON_INFORMATION);
    EXPECT_EQ(g_openCollection.m_problems.size(), 2u);
}

// The tag names of another file: a first line "UTF-8" makes them UTF-8;
// without it they are in the Windows code page (ł is the byte B3 there),
// unless the file is valid UTF-8 as a whole.
TEST_F(CollectionFileCommandsTest, TagNamesOfAnotherFileAreDecodedAsItsFirstLineSays)
{
    struct Case {
        const char* what;
        std::string text;
        std::wstring tag;
    } cases[] = {
        {"UTF-8 header", "UTF-8\n\n//#TAGS\n//#Miniatura \xC5\x82\n", L"Miniatura \u0142"},
        {"header after blanks", " \tUTF-8\n//#TAGS\n//#Dwa \xC5\x82\n", L"Dwa \u0142"},
        {"Windows code page", "//#TAGS\n//#Trzy \xB3\n1 #2\n", L"Trzy \u0142"},
        {"valid UTF-8 without the header", "//#TAGS\n//#Cztery \xC5\x82\n", L"Cztery \u0142"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path source = m_dir / "tags.cp";
        std::ofstream(source, std::ios::binary | std::ios::trunc) << c.text;
        m_nextPath = source;
        m_frame->RunCommand(res::CMD_APPEND_TAGS);
        TCriticalSectionLock lock(CollectionTagListLock);
        EXPECT_EQ(CollectionTagList.count(c.tag), 1u);
    }
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
}

// The variant box (here: remove a variant) acts on the problem it was opened
// for; going to another problem closes it, so Enter never acts on the next one.
TEST_F(CollectionFileCommandsTest, GoingToAnotherProblemClosesTheVariantBox)
{
    m_frame->RunCommand(res::CMD_REMOVE_VARIANT);
    ASSERT_TRUE(IsVariantComboOpen());
    m_frame->RunCommand(res::CMD_NEXT_PROBLEM);
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 2);
    EXPECT_FALSE(IsVariantComboOpen());

    m_frame->RunCommand(res::CMD_REMOVE_VARIANT);
    ASSERT_TRUE(IsVariantComboOpen());
    ASSERT_TRUE(GoToProblemNumberText(L"1"));
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);
    EXPECT_FALSE(IsVariantComboOpen());
}

// A new problem, a pasted position, a solve started and stopped: Ctrl+O asks
// about the new problem before anything is written, and No writes nothing.
TEST_F(CollectionFileCommandsTest, CtrlOAfterASolvedNewProblemAsksBeforeSaving)
{
    const std::string before = FileText(m_path);
    const std::filesystem::path other = m_dir / "other.cp";
    std::ofstream(other, std::ios::binary) << kOtherProgramsVersion;
    ASSERT_TRUE(PressUntil('N', wxMOD_CONTROL, [] { return g_openCollection.m_problems.count(3) == 1; })) << Boxes();
    SetClipboardBackend({[](const std::wstring&, bool) { return true; },
                         [](TClipboardContent& content) {
                             content = {};
                             content.kind = TClipboardContent::TKind::Text;
                             content.bUnicode = true;
                             content.text = L"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
                             return true;
                         }});
    ASSERT_TRUE(PressUntil('V', wxMOD_CONTROL, [] {
        return DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true) ==
               "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    })) << Boxes();
    SetClipboardBackend({});
    for (int i = 0; i < 6; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP);
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    ASSERT_TRUE(PressUntil(WXK_F5, wxMOD_NONE, [] { return IsCurrentProblemPending(); })) << Boxes();
    Pump([] { return false; }, 300ms);
    m_frame->RunCommand(res::CMD_STOP);
    ASSERT_TRUE(Pump([] { return !IsCurrentProblemPending() && RunningSolveThreadCount() == 0; }, 20s));
    Pump([] { return false; }, 300ms);
    m_boxes.clear();
    m_answer = [](const std::wstring& text, long style) {
        if (text.find(L"There are changes") != std::wstring::npos)
            return wxCANCEL;
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    m_nextPath = other;
    ASSERT_TRUE(PressUntil('O', wxMOD_CONTROL, [this] { return !m_boxes.empty(); })) << Boxes();
    EXPECT_TRUE(BoxShownWith(L"There are changes in the current problem.")) << Boxes();
    EXPECT_EQ(FileText(m_path), before) << "nothing written";
    EXPECT_FALSE(std::filesystem::exists(m_dir / "mine.cp.BAK"));
    EXPECT_EQ(g_openCollection.m_path, m_path.wstring()) << "the open was cancelled";
}

namespace {

// What the calling thread has cost so far: its time on the processor and how
// often it gave the processor up by itself (to sleep or to wait).
struct TThreadUse {
    std::chrono::microseconds processor{0};
    long wakeUps = 0;
};

TThreadUse ThreadUse()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto time = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return {time(usage.ru_utime) + time(usage.ru_stime), usage.ru_nvcsw};
}

} // namespace

// Ctrl+O while the regression test's thread is still at work asks to stop it;
// Yes waits for the thread to end before the file is chosen, serving the
// window meanwhile (a task the thread hands to the window runs during the
// wait), and the window's thread sleeps between its looks instead of looking
// again and again.
TEST_F(CollectionFileCommandsTest, CtrlOWaitsForTheRegressionThreadToEndServingTheWindowWithoutSpinning)
{
    const std::filesystem::path other = m_dir / "other.cp";
    std::ofstream(other, std::ios::binary) << kOtherProgramsVersion;
    std::atomic<bool> bAsked{false};
    std::atomic<bool> bThreadEnded{false};
    std::atomic<bool> bEndedAtTheDialog{false};
    m_answer = [&bAsked](const std::wstring& text, long style) {
        if (text.find(L"All pending threads of mate search will be stopped.") != std::wstring::npos)
            bAsked = true;
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    SetFileDialogHandler([&](bool bSave, const std::wstring&) {
        m_dialogs.push_back(bSave);
        bEndedAtTheDialog = bThreadEnded.load();
        return other.wstring();
    });
    // The regression test's thread, stopped, still works on the problem under way.
    constexpr auto kThreadEnds = 1500ms;
    const bool busyBefore = SolveShared().regression.MarkThreadBusy();
    std::atomic<bool> bServed{false};
    std::atomic<bool> bServedBeforeTheEnd{false};
    std::thread regression([&] {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!bAsked && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(kThreadEnds / 3);
        PostToUiThread([&] {
            bServed = true;
            bServedBeforeTheEnd = !bThreadEnded.load();
        });
        std::this_thread::sleep_for(kThreadEnds * 2 / 3);
        bThreadEnded = true;
        SolveShared().regression.RestoreThreadBusy(busyBefore);
    });
    const TThreadUse before = ThreadUse();
    const bool bChosen = PressUntil('O', wxMOD_CONTROL, [this] { return !m_dialogs.empty(); });
    const TThreadUse after = ThreadUse();
    regression.join();
    ASSERT_TRUE(bChosen) << Boxes();
    EXPECT_TRUE(bAsked) << Boxes();
    EXPECT_TRUE(bEndedAtTheDialog) << "the file was chosen before the regression thread ended";
    EXPECT_TRUE(bServed && bServedBeforeTheEnd) << "the window ran the thread's task during the wait";
    EXPECT_EQ(g_openCollection.m_path, other.wstring());
    const auto processor = std::chrono::duration_cast<std::chrono::milliseconds>(after.processor - before.processor);
    const long wakeUps = after.wakeUps - before.wakeUps;
    std::printf("the window's thread used %lld ms of the processor and woke %ld times during the open\n",
                static_cast<long long>(processor.count()), wakeUps);
    // A wait that looks again without sleeping holds the processor for the whole wait (a share of
    // it on a busy machine); one that sleeps between its looks holds it for a few milliseconds.
    EXPECT_LT(processor, sanitizerbuild::Scaled(kThreadEnds / 10));
    // Looks every millisecond or two would wake the thread about as often.
    EXPECT_LT(wakeUps, kThreadEnds / 5ms);
}

// Appending another file's problems asks about running solves only while a solve is pending: a
// regression run under way is neither asked about nor stopped, and the problems are appended.
TEST_F(CollectionFileCommandsTest, AppendingDuringARegressionRunAsksNothingAndLeavesTheRunGoing)
{
    const std::filesystem::path other = m_dir / "other.cp";
    std::ofstream(other, std::ios::binary) << "UTF-8\n\n5 #3\n{\n\tFEN: 4k3/8/8/8/8/8/8/1Q2K3\n}\n";
    bool bAskedAboutSolves = false;
    m_answer = [&bAskedAboutSolves](const std::wstring& text, long style) {
        if (text.find(L"All pending threads of mate search will be stopped.") != std::wstring::npos) {
            bAskedAboutSolves = true;
            return wxNO;
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    SolveShared().regression.Begin();
    const bool busyBefore = SolveShared().regression.MarkThreadBusy();
    m_nextPath = other;
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_APPEND_PROBLEMS);
    const bool bStillActive = SolveShared().regression.IsActive();
    SolveShared().regression.Stop();
    SolveShared().regression.RestoreThreadBusy(busyBefore);
    m_answer = nullptr;
    EXPECT_FALSE(bAskedAboutSolves) << Boxes();
    EXPECT_TRUE(bStillActive) << "the regression run was stopped";
    ASSERT_EQ(g_openCollection.m_problems.size(), 3u) << Boxes();
    EXPECT_TRUE(BoxShownWith(L"Appended problems: 1")) << Boxes();
    EXPECT_NE(FileText(m_path).find("1Q2K3"), std::string::npos) << "Yes saved the appended problem";
}

// Ctrl+N on a new problem never saved asks about it; No drops it and shows the
// last problem of the collection, and the command ends there: no other new
// problem takes its place.
TEST_F(CollectionFileCommandsTest, CtrlNThenNoOnANewProblemDropsItAndMakesNoOther)
{
    ASSERT_TRUE(PressUntil('N', wxMOD_CONTROL, [] { return g_openCollection.m_problems.count(3) == 1; })) << Boxes();
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 3);
    m_boxes.clear();
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
    ASSERT_TRUE(PressUntil('N', wxMOD_CONTROL, [this] { return !m_boxes.empty(); })) << Boxes();
    EXPECT_TRUE(BoxShownWith(L"There are changes in the current problem.")) << Boxes();
    Pump([] { return false; }, 300ms);
    EXPECT_EQ(g_openCollection.m_problems.size(), 2u);
    EXPECT_EQ(g_openCollection.m_problems.count(3), 0u);
    ASSERT_NE(DisplayedProblem().currentProblem.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 2);
}

} // namespace

namespace {

// Ctrl+N with the progress panel enlarged for a long problem: the new
// problem's panel takes its own height at once, as a later sizing would give it.
TEST_F(CollectionFileCommandsTest, ANewProblemSizesTheEnlargedPanelForItsOwnLength)
{
    DisplayedProblem().displayedPosition.load()->m_shPliesAtStart = 63;
    if (!m_frame->View().window.panelEnlarged)
        m_frame->ResizeForProgressPanel(true);
    Pump([] { return false; }, 200ms);
    const wxSize longProblem = m_frame->GetSize();
    TakeKeyboardFocus(m_simulator);
    ASSERT_TRUE(PressUntil('N', wxMOD_CONTROL, [] { return DisplayedProblem().currentProblemNumber.load() == 3; }));
    Pump([] { return false; }, 200ms);
    const wxSize afterNew = m_frame->GetSize();
    EXPECT_NE(afterNew, longProblem);
    m_frame->ResizeForProgressPanel(false);
    Pump([] { return false; }, 200ms);
    EXPECT_EQ(m_frame->GetSize(), afterNew) << "the size the new problem's panel asks for";
    m_frame->ResizeForProgressPanel(true);
}

} // namespace

namespace {

// Going to another problem drops that problem's position after the first key
// of its last solve.
TEST_F(CollectionFileCommandsTest, GoingToAProblemDropsItsPositionAfterTheFirstKey)
{
    TChessProblem* second = g_openCollection.m_problems.at(2);
    second->m_pPositionAfterKey = std::make_unique<TChessboard>(*second->GetStartPosition());
    ASSERT_TRUE(PressUntil(WXK_RIGHT, wxMOD_NONE, [] { return DisplayedProblem().currentProblemNumber.load() == 2; }));
    EXPECT_EQ(second->m_pPositionAfterKey, nullptr);
}

} // namespace

namespace {

// A save that cannot write its file says "Error writing to file" under the
// error caption with the warning icon, and nothing more.
TEST_F(CollectionFileCommandsTest, ASaveThatCannotWriteSaysErrorWritingToFile)
{
    g_openCollection.m_path = (m_dir / "no such folder" / "mine.cp").wstring();
    DisplayedProblem().currentProblem.load()->m_description = L"Mine, changed";
    std::vector<long> styles;
    m_answer = [&styles](const std::wstring&, long style) {
        styles.push_back(style);
        return wxOK;
    };
    ASSERT_TRUE(PressUntil('S', wxMOD_CONTROL, [this] { return !m_boxes.empty(); }));
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"Error writing to file"}) << Boxes();
    EXPECT_EQ(m_boxCaptions, std::vector<std::wstring>{L"Error"});
    EXPECT_EQ(styles, std::vector<long>{wxOK | wxICON_WARNING}) << "an OK button and the warning icon";
    m_answer = nullptr;
    EXPECT_TRUE(IsCurrentProblemModified());
    g_openCollection.m_path = m_path.wstring();
}

} // namespace

namespace {

// The save icon on a save that cannot write: the save's "Error writing to file", then "Error
// saving to file" under the error caption, in each language the same words as the save question's.
TEST_F(CollectionFileCommandsTest, TheSaveIconSaysErrorSavingToFileAfterAFailedSaveInEachLanguage)
{
    g_openCollection.m_path = (m_dir / "no such folder" / "mine.cp").wstring();
    DisplayedProblem().currentProblem.load()->m_description = L"Mine, changed";
    m_answer = [](const std::wstring&, long) { return wxOK; };
    const struct {
        std::int32_t language;
        std::vector<std::wstring> boxes;
        std::vector<std::wstring> captions;
    } cases[] = {
        {1, {L"Error writing to file", L"Error saving to file"}, {L"Error", L"Error"}},
        {2, {L"Помилка запису у файл", L"Помилка збереження у файл"}, {L"Помилка", L"Помилка"}},
    };
    for (const auto& c : cases) {
        SetLanguageId(c.language);
        m_boxes.clear();
        m_boxCaptions.clear();
        Render();
        const wxRect save = m_frame->Layout().save;
        ASSERT_FALSE(save.IsEmpty());
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(save.x + save.width / 2, save.y + save.height / 2)));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick();
        if (!Pump([this] { return m_boxes.size() >= 2; }, sanitizerbuild::Scaled(5s))) {
            ADD_FAILURE() << "language " << c.language << ": " << Boxes();
            break;
        }
        EXPECT_EQ(m_boxes, c.boxes) << Boxes();
        EXPECT_EQ(m_boxCaptions.size(), 2u);
        if (c.language == 1) {
            EXPECT_EQ(m_boxCaptions, c.captions);
        } else if (m_boxCaptions.size() == 2) {
            EXPECT_EQ(m_boxCaptions[0], m_boxCaptions[1]) << "both under the error caption";
        }
    }
    SetLanguageId(1);
    m_answer = nullptr;
    EXPECT_TRUE(IsCurrentProblemModified());
    g_openCollection.m_path = m_path.wstring();
}

} // namespace

namespace {

// Ctrl+S with the description editor open: the edited text is saved and the
// editor closes with it as it stands, so no change is left to undo and the
// problem stays unchanged against the file.
TEST_F(CollectionFileCommandsTest, ASaveClosesTheDescriptionEditorWithNoChangeToUndo)
{
    OpenDescriptionEditor();
    ASSERT_TRUE(IsDescriptionEditorOpen());
    SetInlineControlText(500, L"First, edited");
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->m_description, L"First, edited");
    ASSERT_TRUE(PressUntil('S', wxMOD_CONTROL, [] { return !IsDescriptionEditorOpen(); }));
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_NE(FileText(m_path).find("First, edited"), std::string::npos);
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty()) << "the closing recorded a change";
}

} // namespace

namespace {

// The tag names of another file are read 65,534 characters at a time: a
// longer tag line gives a tag of its first 65,531 characters after "//#", and
// its rest, a line that does not begin with "//#", ends the tag section.
TEST_F(CollectionFileCommandsTest, ATagLineLongerThanOneReadEndsTheTagSectionAfterItsFirstPiece)
{
    const std::string longName(70000, 'a');
    const std::filesystem::path source = m_dir / "long_tags.cp";
    std::ofstream(source, std::ios::binary | std::ios::trunc)
        << "UTF-8\n//#TAGS\n//#Short\n//#" << longName << "\n//#After the long one\n";
    m_nextPath = source;
    m_frame->RunCommand(res::CMD_APPEND_TAGS);
    TCriticalSectionLock lock(CollectionTagListLock);
    EXPECT_EQ(CollectionTagList.count(L"Short"), 1u);
    EXPECT_EQ(CollectionTagList.count(std::wstring(65531, L'a')), 1u);
    EXPECT_EQ(CollectionTagList.count(std::wstring(70000, L'a')), 0u);
    EXPECT_EQ(CollectionTagList.count(L"After the long one"), 0u);
}

// The dialogs take an extension with or without its dot: the same filter, and
// the dialog is asked for the extension without it.
TEST(FileDialogs, AnExtensionWithOrWithoutItsDotGivesTheSameFilterAndDialog)
{
    EXPECT_EQ(FileDialogFilter(L"cp"), L"CP Files (*.cp)|*.cp");
    EXPECT_EQ(FileDialogFilter(L".cp"), FileDialogFilter(L"cp"));
    EXPECT_EQ(FileDialogFilter(L"*"), L"* Files (*.*)|*.*");
    std::vector<std::pair<bool, std::wstring>> asked;
    SetFileDialogHandler([&asked](bool bSave, const std::wstring& extension) {
        asked.emplace_back(bSave, extension);
        return std::wstring();
    });
    EXPECT_EQ(ShowOpenFileDialog(L".cp"), L"");
    EXPECT_EQ(ShowOpenFileDialog(L"cp"), L"");
    EXPECT_EQ(ShowSaveFileDialog(L".cp"), L"");
    SetFileDialogHandler({});
    const std::vector<std::pair<bool, std::wstring>> expected = {{false, L"cp"}, {false, L"cp"}, {true, L"cp"}};
    EXPECT_EQ(asked, expected);
}

} // namespace
