// F3 and Shift+F3 pressed on the keyboard move among the problems the last
// search found: the status line names the found problem after the move (also
// when the stored main variant is put on the board), and the next navigation
// of another kind shows nothing of the search, even after a move to a found
// problem was cancelled.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

#include <wx/uiaction.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>

#include "app/displayed_problem.h"
#include "app/find_dialog.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"
#include "shell_window_fixture.h"

namespace {

using namespace std::chrono_literals;

// Problems 3 and 4 carry a main variant (legal moves: the rook waits, the
// king steps aside, the rook mates); problems 1 and 2 have none.
constexpr const char* kCollection = "UTF-8\n\n"
                                    "1 #2\n"
                                    "{ Description: First\n"
                                    "  FEN: 7k/8/8/8/8/8/8/K6Q\n"
                                    "}\n\n"
                                    "2 #2\n"
                                    "{ Description: Second\n"
                                    "  FEN: 7k/8/8/8/8/8/8/K5Q1\n"
                                    "}\n\n"
                                    "3 #2\n"
                                    "//!VARIANTS\n"
                                    "//!{Main variant} Ra1-a7 Ke8-f8 Ra7-a8\n"
                                    "//!ENDVARIANTS\n"
                                    "{ Description: Third\n"
                                    "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                    "}\n\n"
                                    "4 #2\n"
                                    "//!VARIANTS\n"
                                    "//!{Main variant} Ra1-a7 Ke8-f8 Ra7-a8\n"
                                    "//!ENDVARIANTS\n"
                                    "{ Description: Fourth\n"
                                    "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                    "}\n";

constexpr const wchar_t* kSaveQuestionStart = L"There are changes in the current problem.";

std::wstring StatusText()
{
    return SolveShared().status.Message();
}

class FindNavigationTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    FindNavigationTest() : TOnPrivateDisplay("tq_find_navigation") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EditSettings().showMainVariant = true;
        OpenShellOn(kCollection, "found.cp");
        if (HasFatalFailure())
            return;
        TakeKeyboardFocus(m_simulator);
        // The last search found problems 3 and 4.
        LastSearchResult() = {};
        LastSearchResult().found = {3, 4};
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        LastSearchResult() = {};
        CloseShell(10s);
    }

    // Presses the key and waits until the displayed problem is the one expected (or a while has passed).
    void Press(int key, int modifiers, std::int32_t expected)
    {
        m_simulator.Char(key, modifiers);
        Pump([expected] { return DisplayedProblem().currentProblemNumber.load() == expected; },
             sanitizerbuild::Scaled(1500ms));
        Pump([] { return false; }, 100ms);
    }
    static std::int32_t Current() { return DisplayedProblem().currentProblemNumber.load(); }

    wxUIActionSimulator m_simulator;
};

TEST_F(FindNavigationTest, TheStatusLineNamesTheFoundProblemAlsoWithItsMainVariantShown)
{
    ASSERT_EQ(Current(), 1);
    Press(WXK_F3, wxMOD_NONE, 3);
    ASSERT_EQ(Current(), 3);
    // The main variant is on the board: its three moves wait to be replayed.
    ASSERT_EQ(DisplayedProblem().redoLists[3].moves.size(), 3u);
    EXPECT_EQ(WideToNarrow(StatusText()), "Problem 1 of 2 that match criteria");

    Press(WXK_F3, wxMOD_NONE, 4);
    ASSERT_EQ(Current(), 4);
    EXPECT_EQ(WideToNarrow(StatusText()), "Problem 2 of 2 that match criteria");
    Press(WXK_F3, wxMOD_SHIFT, 3);
    ASSERT_EQ(Current(), 3);
    EXPECT_EQ(WideToNarrow(StatusText()), "Problem 1 of 2 that match criteria");

    // Another navigation (the previous problem) says nothing of the search.
    Press(WXK_LEFT, wxMOD_NONE, 2);
    ASSERT_EQ(Current(), 2);
    EXPECT_EQ(StatusText(), L"");
}

TEST_F(FindNavigationTest, ACancelledMoveToAFoundProblemLeavesNothingForTheNextNavigation)
{
    // An unsaved change: leaving problem 1 asks whether to save it.
    DisplayedProblem().currentProblem.load()->m_description = L"First, edited";
    ASSERT_TRUE(IsCurrentProblemModified());
    int asked = 0;
    m_answer = [&asked](const std::wstring& text, long style) {
        if (text.rfind(kSaveQuestionStart, 0) == 0)
            return ++asked == 1 ? wxCANCEL : wxNO;
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    Press(WXK_F3, wxMOD_NONE, 3);
    ASSERT_EQ(asked, 1) << "the save question was asked";
    ASSERT_EQ(Current(), 1) << "Cancel kept the problem";

    // The next problem has no main variant to put on the board.
    Press(WXK_RIGHT, wxMOD_NONE, 2);
    ASSERT_EQ(asked, 2);
    ASSERT_EQ(Current(), 2);
    EXPECT_EQ(StatusText(), L"") << WideToNarrow(StatusText());
}

// Ctrl+F: the dialog labels its ranges with white and black side by side between "from" and "to",
// checks the ranges in the order of its rows (all figures before White's men), and a search that
// finds nothing leaves F3 and Shift+F3 disabled with the menus refreshed at its end.
TEST_F(FindNavigationTest, TheFindDialogChecksItsRowsInOrderAndAFailedFindDisablesF3)
{
    auto enabled = [this](int id) {
        wxMenuItem* item = m_frame->Menus().menus.menuBar ? m_frame->Menus().menus.menuBar->FindItem(id) : nullptr;
        return item != nullptr && item->IsEnabled();
    };
    RequestMenuRefresh();
    Pump([] { return false; }, 300ms);
    ASSERT_TRUE(enabled(res::CMD_FIND_NEXT)) << "the last search found problems 3 and 4";
    std::vector<std::wstring> labels;
    int step = 0;
    std::optional<std::chrono::steady_clock::time_point> since;
    auto clickOn = [this](wxWindow* control) {
        m_simulator.MouseMove(control->ClientToScreen(wxPoint(control->GetSize().x / 2, control->GetSize().y / 2)));
        m_simulator.MouseClick();
    };
    auto typeInto = [&](wxWindow* control, const char* text) {
        clickOn(control);
        static_cast<wxTextCtrl*>(control)->SelectAll();
        m_simulator.Text(text);
    };
    auto user = [&](wxIdleEvent& event) {
        event.Skip();
        event.RequestMore();
        TFindDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<TFindDialog*>(window); shown && shown->IsModal() && shown->IsShownOnScreen())
                dialog = shown;
        if (dialog == nullptr)
            return;
        if (since && std::chrono::steady_clock::now() - *since < 400ms)
            return;
        since = std::chrono::steady_clock::now();
        switch (step++) {
        case 0:
            for (wxWindow* child : dialog->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    labels.push_back(label->GetLabel().ToStdWstring());
            typeInto(dialog->Field(774), "1"); // white men from 1: below 2
            break;
        case 1: typeInto(dialog->Field(764), "1"); break; // figures from 1: below 2
        case 2: clickOn(dialog->FindWindow(wxID_OK)); break;
        case 3:
            dialog->Field(774)->ChangeValue(L"");
            dialog->Field(764)->ChangeValue(L"");
            typeInto(dialog->Field(710), "no such description");
            break;
        case 4: clickOn(dialog->FindWindow(wxID_OK)); break;
        default:
            if (step > 30)
                dialog->EndModal(wxID_CANCEL);
            break;
        }
    };
    wxTheApp->Bind(wxEVT_IDLE, user);
    m_simulator.Char('F', wxMOD_CONTROL);
    const bool bDone = Pump(
        [&] {
            if (step == 0)
                return false;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<TFindDialog*>(window); shown && shown->IsModal())
                    return false;
            return true;
        },
        sanitizerbuild::Scaled(std::chrono::milliseconds(20000)));
    wxTheApp->Unbind(wxEVT_IDLE, user);
    ASSERT_TRUE(bDone);
    for (const wchar_t* said : {L"including white/black pieces:", L"including white/black figures:",
                                L"incl.white/black major figures:", L"Including white/black pawns:", L"from", L"to"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), std::wstring(said)), labels.end()) << WideToNarrow(said);
    Pump([] { return false; }, 300ms);
    const auto refused = std::find_if(m_boxes.begin(), m_boxes.end(),
                                      [](const std::wstring& box) { return box.rfind(L"Improper", 0) == 0; });
    ASSERT_NE(refused, m_boxes.end());
    EXPECT_EQ(*refused, L"Improper number of figures on chessboard.");
    EXPECT_TRUE(LastSearchResult().found.empty());
    EXPECT_FALSE(enabled(res::CMD_FIND_NEXT)) << "nothing to go to";
    EXPECT_FALSE(enabled(res::CMD_FIND_PREVIOUS));
}

} // namespace
