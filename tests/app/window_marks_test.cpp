// The marks and texts of the main window as a user meets them, with real key
// presses and clicks: the marks of a mate made, taken back and replayed, of a threat that mates at
// once and of the keys found so far; the log line of a solve that found nothing;
// the material shown after an undo and a redo of a board edit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "app/board_painter.h"
#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/navigation.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "board/square_geometry.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {
using namespace std::chrono_literals;

class WindowMarksTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    WindowMarksTest() : TOnPrivateDisplay("tq_window_marks") {}
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }
    void Open(const char* text)
    {
        OpenShellOn(text, "marks.cp");
        if (HasFatalFailure())
            return;
        TakeKeyboardFocus(m_simulator);
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_simulator.Char(key, modifiers);
        Pump([] { return false; }, 300ms);
    }
    static std::wstring Status()
    {
        TCriticalSectionLock lock(SolveShared().statusTextLock);
        return SolveShared().progressPanel.m_message;
    }
    bool WaitForSolves(std::chrono::milliseconds limit = 60s)
    {
        return Pump(
            [] {
                return RunningSolveThreadCount() == 0 && !IsAnySolvePending() &&
                       SolveShared().runStates.mainVariantPlayState == 0;
            },
            limit);
    }
    void Click(const wxPoint& client, int button = wxMOUSE_BTN_LEFT)
    {
        m_simulator.MouseMove(m_frame->ClientToScreen(client));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(button);
        Pump([] { return false; }, 200ms);
    }
    void DragPiece(const char* from, const char* to) { DragPieceWith(m_simulator, from, to); }
    static wxPoint Centre(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // The texts of the moves list as the window paints it now.
    std::vector<std::string> MovesListed()
    {
        Render();
        return m_frame->Layout().movesCellTexts;
    }
    wxUIActionSimulator m_simulator;
};

// Black Ka8, White Kb6 and Rh4: Rh4-h8 mates (a7, b7 are the king's, the eighth rank the rook's).
constexpr const char* kRookMate = "UTF-8\n\n1 #1\n{\n\tDescription: Rook mate\n\tFEN: k7/8/1K6/8/7R/8/8/8\n}\n";

} // namespace

// A mate made on the board is listed with the mate's mark; taken back, it waits
// among the moves to redo with its plain text (marks belong to the moves made),
// and replayed it is marked again.
TEST_F(WindowMarksTest, AMateTakenBackWaitsAmongTheMovesToRedoWithItsPlainText)
{
    Open(kRookMate);
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h4", "h8");
    std::vector<std::string> listed = MovesListed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8x");
    Click(Centre(m_frame->Layout().undo));
    listed = MovesListed();
    ASSERT_EQ(m_frame->Layout().movesToRedoListed, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8");
    Click(Centre(m_frame->Layout().redo));
    listed = MovesListed();
    EXPECT_EQ(m_frame->Layout().movesToRedoListed, 0);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8x");
}

// White Kg6, Ra1, Pb2, Black Kh8 (a mate in two): after b2-b3 only Ra1-a8 mates at once;
// the threat is the plain move text, its length after it.
TEST_F(WindowMarksTest, AThreatThatMatesAtOnceIsThePlainMoveWithItsLength)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Threat\n\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("b2", "b3");
    EXPECT_NE(Status().find(L"threat: Ra1-a8 (#1)"), std::wstring::npos) << WideToNarrow(Status());
}

// Black Ka8, White Kb6 and rooks on g1 and h1: both rooks mate on the eighth rank. The keys
// found so far carry the marks that the result gives them.
TEST_F(WindowMarksTest, TheKeysFoundSoFarCarryTheMarksOfTheResult)
{
    Open("UTF-8\n\n1 #1\n{\n\tDescription: Two rooks\n\tFEN: k7/8/1K6/8/8/8/8/6RR\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Press(WXK_F5, wxMOD_SHIFT);
    ASSERT_TRUE(WaitForSolves());
    const std::wstring found = FoundSoFarText(1);
    ASSERT_FALSE(found.empty()) << WideToNarrow(Status());
    EXPECT_NE(found.find(L"Rg1-g8x"), std::wstring::npos) << WideToNarrow(found);
    EXPECT_NE(found.find(L"Rh1-h8x"), std::wstring::npos) << WideToNarrow(found);
    EXPECT_NE(Status().find(L"Rg1-g8x"), std::wstring::npos) << WideToNarrow(Status());
}

// White Ke1 and Pe2 cannot mate Black's Ke8 in one: the log says so, as the status does.
TEST_F(WindowMarksTest, TheLogLineOfASolveThatFoundNothingSaysSo)
{
    Open("UTF-8\n\n1 #1\n{\n\tDescription: No mate\n\tFEN: 4k3/8/8/8/8/8/4P3/4K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, 5s));
    EXPECT_EQ(m_boxes.front().rfind(L"Not found any solutions for #1", 0), 0u) << WideToNarrow(m_boxes.front());
    std::ifstream in(GuiLogPath());
    std::string line;
    std::string completed;
    while (std::getline(in, line))
        if (line.find("Engine has completed:") != std::string::npos)
            completed = line;
    ASSERT_FALSE(completed.empty());
    EXPECT_NE(completed.find("Engine has completed: Not found any solutions for #1 ("), std::string::npos)
        << completed;
}

// In the position-setting mode the status shows the men of each side after every change
// of the board, also after Ctrl+Z and Ctrl+Y.
TEST_F(WindowMarksTest, TheMaterialFollowsUndoAndRedoInThePositionSettingMode)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Rook\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Render();
    Click(Centre(m_frame->Layout().hand));
    ASSERT_TRUE(m_frame->View().board.positionSettingMode);
    Click(SquareCentre("a1"), wxMOUSE_BTN_RIGHT); // the right button takes the rook off
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[MakeSquare(0, 0)], PIECE_EMPTY);
    EXPECT_EQ(Status().rfind(L"1+1", 0), 0u) << WideToNarrow(Status());
    Press('Z', wxMOD_CONTROL);
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[MakeSquare(0, 0)], WHITE_ROOK);
    EXPECT_EQ(Status().rfind(L"2+1", 0), 0u) << WideToNarrow(Status());
    Press('Y', wxMOD_CONTROL);
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[MakeSquare(0, 0)], PIECE_EMPTY);
    EXPECT_EQ(Status().rfind(L"1+1", 0), 0u) << WideToNarrow(Status());
}

// With two threads the solve shows the peeked-thread indicator at the strip's right end; the
// remaining-moves check box stands clear of it, so no part of the indicator shows beside the box.
TEST_F(WindowMarksTest, TheRemainingMovesCheckBoxStandsClearOfThePeekedThreadIndicator)
{
    std::ifstream in(ShippedDataFolder() / "sample_problems.cp", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Open(text.c_str());
    ASSERT_FALSE(HasFatalFailure());
    SolveShared().runStates.threadCount = 2;
    GoToProblemNumberText(L"181");
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    for (int i = 0; i < 3; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP);
    Press(WXK_F5, wxMOD_SHIFT);
    ASSERT_TRUE(Pump([this] { return !m_frame->Layout().peekedThread.IsEmpty(); }, sanitizerbuild::Scaled(10s)));
    wxWindow* box = m_frame->FindWindow(res::CTRL_REMAINING_PLIES_CHECKBOX);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Pump([box] { return box->IsShown(); }, 2s));
    const wxRect rect = box->GetRect();
    const wxRect icon(610, 480, 10, 11);
    EXPECT_FALSE(rect.Intersects(icon)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_FALSE(rect.Intersects(m_frame->Layout().peekedThread));
    EXPECT_LE(rect.GetBottom(), m_frame->GetClientSize().y - 1);
    EXPECT_LE(rect.GetRight(), m_frame->GetClientSize().x - 1);
    // A real click still ticks it.
    Click(Centre(rect));
    EXPECT_TRUE(static_cast<wxCheckBox*>(box)->GetValue());
    StopAllSolves();
    EXPECT_TRUE(WaitForSolves(20s));
}
