// Stored variants on the board as a user meets them, with real key presses
// and clicks: a presentation of the main variant stopped after its first
// move leaves the rest of the variant waiting to be redone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/board_painter.h"
#include "app/displayed_problem.h"
#include "app/main_frame.h"
#include "app/menu_state.h"
#include "app/solve_thread_services.h"
#include "app/stored_variants.h"
#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {
using namespace std::chrono_literals;

// Black Ke8, White Ke6 and Ra1: the main variant Ra1-a7 Ke8-f8 Ra7-a8 mates in two.
constexpr const char* kRookMateInTwo = "UTF-8\n\n"
                                       "1 #2\n"
                                       "//!VARIANTS\n"
                                       "//!{Main variant} Ra1-a7 Ke8-f8 Ra7-a8\n"
                                       "//!ENDVARIANTS\n"
                                       "{ Description: Rook and king\n"
                                       "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                       "}\n";

class StoredVariantsTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    StoredVariantsTest() : TOnPrivateDisplay("tq_stored_variants") {}
    void TearDown() override
    {
        if (!s_ready)
            return;
        StopVariantPresentation();
        WaitForVariantPresentation();
        CloseShell(10s);
    }
    void Click(const wxPoint& client)
    {
        m_simulator.MouseMove(m_frame->ClientToScreen(client));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(wxMOUSE_BTN_LEFT);
        Pump([] { return false; }, 200ms);
    }
    static wxPoint Centre(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // Chooses an item of the Variant menu with the keyboard: Alt and the
    // menu's letter open it on its first enabled item, the arrow walks the
    // enabled items down to the one asked for, Enter chooses it.
    void ChooseVariantMenuItemWithKeys(int id)
    {
        RefreshMenuStateNow(m_frame->Menus());
        wxMenuBar* bar = m_frame->Menus().menus.menuBar;
        ASSERT_NE(bar, nullptr);
        wxMenu* menu = bar->GetMenu(4);
        int downs = -1;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator() || !item->IsEnabled())
                continue;
            ++downs;
            if (item->GetId() == id)
                break;
        }
        ASSERT_TRUE(menu->FindItem(id) && menu->FindItem(id)->IsEnabled());
        m_simulator.Char('I', wxMOD_ALT);
        Pump([] { return false; }, 300ms);
        for (int i = 0; i < downs; ++i) {
            m_simulator.Char(WXK_DOWN);
            Pump([] { return false; }, 100ms);
        }
        m_simulator.Char(WXK_RETURN);
    }
    static std::string Shown() { return DisplayedProblem().displayedPosition.load()->GetFENString(true); }
    static std::size_t MovesToRedo() { return DisplayedProblem().redoLists[1].moves.size(); }

    wxUIActionSimulator m_simulator;
};

} // namespace

// The main variant animated from the Variant menu and stopped by the stop
// button after its first move: the board keeps that move, the two moves left
// wait to be redone, and the redo button plays them.
TEST_F(StoredVariantsTest, AStoppedPresentationLeavesTheRestOfTheVariantToRedo)
{
    OpenShellOn(kRookMateInTwo, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    const TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), start);
    ChooseVariantMenuItemWithKeys(res::CMD_ANIMATE_MAIN_VARIANT);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Pump([start] { return DisplayedProblem().displayedPosition.load() != start; },
                     sanitizerbuild::Scaled(std::chrono::milliseconds(5000))));
    Render();
    Click(Centre(m_frame->Layout().startStop));
    ASSERT_TRUE(Pump([] { return !SolveShared().variantPresentation.IsActive(); }, 5s));
    ASSERT_EQ(Shown(), "4k3/R7/4K3/8/8/8/8/8") << "stopped after the first move";
    ASSERT_EQ(MovesToRedo(), 2u);

    Render();
    Click(Centre(m_frame->Layout().redo));
    EXPECT_EQ(Shown(), "5k2/R7/4K3/8/8/8/8/8");
    Render();
    Click(Centre(m_frame->Layout().redo));
    EXPECT_EQ(Shown(), "R4k2/8/4K3/8/8/8/8/8");
    EXPECT_EQ(MovesToRedo(), 0u);
}

// A presentation plays from the start position with its special heuristics
// and heuristic parameters at 0, as the silent play does, and gives them back
// when it ends.
TEST_F(StoredVariantsTest, APresentationPlaysWithoutTheStartsHeuristicsAndGivesThemBack)
{
    OpenShellOn(kRookMateInTwo, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), start);
    start->m_dwSpecialHeuristics = 0x12;
    start->m_dwHeurParams = 0x3400;
    ChooseVariantMenuItemWithKeys(res::CMD_ANIMATE_MAIN_VARIANT);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Pump([start] { return DisplayedProblem().displayedPosition.load() != start; },
                     sanitizerbuild::Scaled(std::chrono::milliseconds(5000))));
    const TChessboard* first = DisplayedProblem().displayedPosition.load();
    EXPECT_EQ(first->m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(first->m_dwHeurParams, 0u);
    ASSERT_TRUE(Pump([] { return !SolveShared().variantPresentation.IsActive(); }, 10s));
    Pump([] { return false; }, 200ms);
    EXPECT_EQ(start->m_dwSpecialHeuristics, 0x12u);
    EXPECT_EQ(start->m_dwHeurParams, 0x3400u);
}
