// Reading a problem's temporary register back from its file, the position id
// and the doubtful-position check, driven from the window: menu commands and
// the Ctrl+Shift+D key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/main_window_state.h"
#include "app/register_and_position_checks.h"
#include "app/save_temp_register_dialog.h"
#include "app/settings.h"
#include "board/letter_case.h"
#include "board/position_id.h"
#include "board/special_heuristics.h"
#include "problems/chess_problem.h"
#include "registers/register_test_util.h"
#include "registers/temporary/aggregated_register.h"
#include "resources/ids.h"
#include "support/sanitizer_build.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"

namespace {

class RegisterAndPositionChecksTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    RegisterAndPositionChecksTest() : TOnPrivateDisplay("tq_register_checks") {}
    void TearDown() override
    {
        if (m_frame != nullptr)
            CloseShell(std::chrono::seconds(5));
    }
    void Open(const char* fen, int moves)
    {
        const std::string collection =
            std::string("UTF-8\n\n1 #") + std::to_string(moves) + "\n{\n\tFEN: " + fen + "\n}\n";
        OpenShellOn(collection.c_str(), "checks.cp");
        if (HasFatalFailure())
            return;
        m_frame->Raise();
        // Without a window manager the keyboard goes to the window under the pointer.
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
        Pump([] { return false; }, std::chrono::milliseconds(200));
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, std::chrono::milliseconds(100));
    }
    // A menu item without a key: the window's own menu event, as a click sends it.
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    static std::string ClipboardText()
    {
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText().ToStdString();
            wxTheClipboard->Close();
        }
        return text;
    }
    static std::string Narrow(const std::wstring& text) { return wxString(text).ToStdString(); }

    wxUIActionSimulator m_simulator;
};

// A register holding a few mates and no-mates.
std::size_t StoreSomeEntries(TChessProblem& problem)
{
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    reg->ResizeBuckets(0x4000, true);
    for (int i = 0; i < 12; ++i)
        reg->InsertLoaded(static_cast<WORD>(1 + 2 * (i % 2)), regtest::NthPosition(i).m_aBoard, (i % 3) != 0);
    return reg->GetCount();
}

TEST_F(RegisterAndPositionChecksTest, TheDefaultFileIsReadBackIntoTheProblemsRegister)
{
    Open("7k/8/6K1/8/8/8/8/R7", 2);
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem& problem = *DisplayedProblem().currentProblem.load();
    const std::size_t stored = StoreSomeEntries(problem);
    ASSERT_GT(stored, 0u);
    const std::filesystem::path file = SavedTempRegisterPath(*problem.GetStartPosition());
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(WriteTemporaryRegisterFile(problem, file, 8, false));
    const regtest::TContents before = regtest::Contents(*problem.GetTemporaryRegister());
    problem.GetTemporaryRegister()->Clear(0, false);
    ASSERT_EQ(problem.GetTemporaryRegister()->GetCount(), 0u);
    m_boxes.clear();

    ChooseMenuItem(res::CMD_READ_TEMP_REGISTER);
    EXPECT_EQ(problem.GetTemporaryRegister()->GetCount(), stored);
    EXPECT_EQ(regtest::Contents(*problem.GetTemporaryRegister()), before);
    ASSERT_EQ(m_boxes.size(), 1u);
    std::wstring expected = L"File has been read: " + file.wstring();
    if (Settings().clearRegisterOnStartSolving)
        expected += L"\n\nNote: Option to clear temporary data on start of analysis (first move) is on";
    EXPECT_EQ(m_boxes[0], expected);
}

// A dump holding a record of no position is still read, and said so with a warning icon and the note
// on invalid positions.
TEST_F(RegisterAndPositionChecksTest, ADumpWithARecordOfNoPositionIsReadWithAWarning)
{
    Open("7k/8/6K1/8/8/8/8/R7", 2);
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem& problem = *DisplayedProblem().currentProblem.load();
    // An uncompressed dump: a marker (0xFFFFFFFF and the key of the plain register, 0), then
    // records of a mate value, a no-mate value and 64 board bytes: a position, and bytes of which
    // one is no man.
    const auto record = [](WORD mate, const BYTE* board) {
        std::string out(68, '\0');
        std::memcpy(out.data(), &mate, 2);
        std::memcpy(out.data() + 4, board, 64);
        return out;
    };
    TChessboard bad = regtest::NthPosition(1);
    bad.m_aBoard[20] = 0x85; // black, but no man
    std::string dump(12, '\0');
    std::memset(dump.data(), 0xFF, 4);
    dump += record(5, regtest::NthPosition(0).m_aBoard) + record(7, bad.m_aBoard);
    const std::filesystem::path file = SavedTempRegisterPath(*problem.GetStartPosition());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << dump;
    problem.GetTemporaryRegister()->Clear(0, false);
    m_boxes.clear();
    m_boxStyles.clear();
    ChooseMenuItem(res::CMD_READ_TEMP_REGISTER);
    ASSERT_EQ(m_boxes.size(), 1u);
    std::wstring expected = L"File has been read with errors: " + file.wstring() +
                            L"\n\nNOTE: invalid positions were detected - invalid data?";
    if (Settings().clearRegisterOnStartSolving)
        expected += L"\n\nNote: Option to clear temporary data on start of analysis (first move) is on";
    EXPECT_EQ(m_boxes[0], expected);
    EXPECT_NE(m_boxStyles[0] & wxICON_WARNING, 0);
    EXPECT_GT(problem.GetTemporaryRegister()->GetCount(), 0u);
}

// Clearing the register of a problem under analysis asks first, under the question caption with OK
// and Cancel and no icon; Cancel keeps the register, OK empties it. With no analysis it asks nothing.
// Reading a file into the register of a problem under analysis is refused.
TEST_F(RegisterAndPositionChecksTest, ClearingTheRegisterOfAProblemUnderAnalysisAsksFirstAndReadingIsRefused)
{
    Open("7k/8/6K1/8/8/8/8/R7", 2);
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem& problem = *DisplayedProblem().currentProblem.load();
    const std::size_t stored = StoreSomeEntries(problem);
    ASSERT_GT(stored, 0u);
    MarkCurrentProblemPending(true);
    for (const int answer : {wxCANCEL, wxOK}) {
        SCOPED_TRACE(answer);
        m_boxes.clear();
        m_boxCaptions.clear();
        m_boxStyles.clear();
        m_answer = [answer](const std::wstring&, long) { return answer; };
        ChooseMenuItem(res::CMD_CLEAR_TEMP_REGISTER);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], L"Analysis pending. Are you sure you want to delete temporary data from memory?");
        EXPECT_EQ(m_boxCaptions[0], L"Question");
        EXPECT_EQ(m_boxStyles[0] & (wxOK | wxCANCEL), wxOK | wxCANCEL);
        EXPECT_EQ(m_boxStyles[0] & wxICON_MASK, 0) << "no icon";
        EXPECT_EQ(problem.GetTemporaryRegister()->GetCount(), answer == wxOK ? 0u : stored);
    }
    // Reading the register back is refused meanwhile, under the information caption with no icon.
    m_boxes.clear();
    m_boxCaptions.clear();
    m_boxStyles.clear();
    ChooseMenuItem(res::CMD_READ_TEMP_REGISTER);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Analysis is pending.");
    EXPECT_EQ(m_boxCaptions[0], L"Information");
    EXPECT_EQ(m_boxStyles[0] & wxICON_MASK, 0) << "no icon";
    MarkCurrentProblemPending(false);
    m_answer = nullptr;
    StoreSomeEntries(problem);
    m_boxes.clear();
    ChooseMenuItem(res::CMD_CLEAR_TEMP_REGISTER);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(problem.GetTemporaryRegister()->GetCount(), 0u);
}

TEST_F(RegisterAndPositionChecksTest, UnreadableFilesAndCancelledChoicesLeaveTheRegisterAlone)
{
    Open("7k/8/6K1/8/8/8/8/R7", 2);
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem& problem = *DisplayedProblem().currentProblem.load();
    const std::size_t stored = StoreSomeEntries(problem);
    // No default file yet.
    m_boxes.clear();
    ChooseMenuItem(res::CMD_READ_TEMP_REGISTER);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Error reading file " + SavedTempRegisterPath(*problem.GetStartPosition()).wstring());
    // A chosen file that is no register: the error carries the reader's reason.
    m_nextPath = m_dir / "broken.tmpReg";
    std::ofstream(m_nextPath, std::ios::binary) << "LZ4 \x10\0\0\0garbage";
    m_boxes.clear();
    ChooseMenuItem(res::CMD_READ_TEMP_REGISTER_FROM);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind(L"Error reading file " + m_nextPath.wstring() + L"\n\n", 0), 0u) << Narrow(m_boxes[0]);
    EXPECT_EQ(problem.GetTemporaryRegister()->GetCount(), stored);
    // A cancelled file dialog does nothing.
    m_nextPath.clear();
    m_boxes.clear();
    ChooseMenuItem(res::CMD_READ_TEMP_REGISTER_FROM);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RegisterAndPositionChecksTest, ThePositionIdIsShownAndCopied)
{
    const char* fen = "7k/8/6K1/8/8/8/8/R7";
    Open(fen, 2);
    ASSERT_FALSE(HasFatalFailure());
    const TChessboard& shown = *DisplayedProblem().displayedPosition.load();
    const std::string id = TChessboardId(shown.m_aBoard).ToAlphanum6();
    m_boxes.clear();
    ChooseMenuItem(res::CMD_POSITION_ID);
    const std::string expected =
        " Id: " + id + "\n Id (as a unique file name): " + id + "." + EncodeLetterCaseAsAlphanum5(id) +
        "\n FEN code: 7k/8/6K1/8/8/8/8/R7";
    EXPECT_EQ(ClipboardText(), expected);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Narrow(m_boxes[0]), expected);
    // In Polish the second line is the Polish one; a hovered preview has no FEN line.
    EXPECT_EQ(PositionIdText(shown, false, 0),
              " Id: " + id + "\n Id (jako unikalna nazwa pliku): " + id + "." + EncodeLetterCaseAsAlphanum5(id));
}

TEST_F(RegisterAndPositionChecksTest, CtrlShiftDShowsTheDoubtfulVerdictOfTheDisplayedPosition)
{
    Open("7k/8/6K1/8/8/8/8/R7", 2);
    ASSERT_FALSE(HasFatalFailure());
    m_boxes.clear();
    m_simulator.Char('D', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, sanitizerbuild::Scaled(std::chrono::seconds(5))));
    // The plain start position carries no heuristics, so nothing can make it doubtful.
    const std::wstring& text = m_boxes[0];
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), L" No") << Narrow(text);
}

// With Black to move the verdict is the post-move test of White's last move, which lifts the
// sweeping-rook heuristic from the position's mask when White took a black officer on a square
// Black cannot take back; the heuristics shown are those of the mask as it was before the test.
TEST_F(RegisterAndPositionChecksTest, CtrlShiftDShowsTheHeuristicsTheMaskHadBeforeTheVerdict)
{
    Open("7k/8/b7/3n4/8/8/8/2KQ4", 2);
    ASSERT_FALSE(HasFatalFailure());
    Render();
    DragPieceWith(m_simulator, "d1", "d5");
    TChessboard* moved = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->m_shPliesLeft, moved->m_shPliesAtStart) << "the drag made a move";
    moved->m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK;
    TakeKeyboardFocus(m_simulator);
    m_boxes.clear();
    m_simulator.Char('D', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, sanitizerbuild::Scaled(std::chrono::seconds(5))));
    const std::wstring& text = m_boxes[0];
    EXPECT_EQ(text.rfind(L"SH_SWEEPINGWHITEROOK", 0), 0u) << Narrow(text);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), L" No") << Narrow(text);
    // The test itself lifted the heuristic, as the search does after such a capture.
    EXPECT_EQ(moved->m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK, 0u);
}

// After a move made on the board, Ctrl+M and Ctrl+Shift+M only say that the longest mates of the
// type are looked for from a problem's start position; the board stays where it is.
TEST_F(RegisterAndPositionChecksTest, TheLongestMateKeysAfterAMoveOnlyPointToTheStartPosition)
{
    Open("7k/8/6K1/8/8/8/8/R7", 2);
    ASSERT_FALSE(HasFatalFailure());
    Render();
    DragPieceWith(m_simulator, "a1", "a7");
    const TChessboard* moved = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->m_shPliesLeft, moved->m_shPliesAtStart) << "the drag made a move";
    TakeKeyboardFocus(m_simulator);
    for (const int modifiers : {int{wxMOD_CONTROL}, int{wxMOD_CONTROL | wxMOD_SHIFT}}) {
        SCOPED_TRACE(modifiers);
        m_boxes.clear();
        m_boxCaptions.clear();
        m_boxStyles.clear();
        m_simulator.Char('M', modifiers);
        ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, sanitizerbuild::Scaled(std::chrono::seconds(5))));
        Pump([] { return false; }, std::chrono::milliseconds(100));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], L"This functionality is available only at the starting position of a problem.");
        EXPECT_EQ(m_boxCaptions[0], L"Information");
        EXPECT_NE(m_boxStyles[0] & wxICON_INFORMATION, 0);
        EXPECT_EQ(DisplayedProblem().displayedPosition.load(), moved);
    }
}

} // namespace
