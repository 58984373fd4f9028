// Stored variants on the board as a user meets them, with real key presses
// and clicks: a presentation of the main variant stopped after its first
// move leaves the rest of the variant waiting to be redone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/board_painter.h"
#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "app/menu_state.h"
#include "app/move_animation.h"
#include "app/settings.h"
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
    // Chooses an item of the main-variant mark's menu: a right click on the mark
    // opens it; while it stands (its own event loop runs), the arrow walks its
    // enabled items from the top down to the one asked for and Enter chooses it.
    void ChooseMarkMenuItemWithKeys(int id)
    {
        Render();
        const wxRect mark = m_frame->Layout().mainVariantMark;
        ASSERT_FALSE(mark.IsEmpty());
        wxMenu* menu = m_frame->Menus().menus.popups.at(res::MENU_VARIANTS);
        ASSERT_NE(menu, nullptr);
        bool bEnabled = false;
        wxTimer keys;
        keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The menu's items are enabled as it opens: counted now.
            int downs = 0;
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->IsSeparator() || !item->IsEnabled())
                    continue;
                ++downs;
                if (item->GetId() == id)
                    break;
            }
            bEnabled = menu->FindItem(id) && menu->FindItem(id)->IsEnabled();
            for (int i = 0; i < downs; ++i)
                m_simulator.Char(WXK_DOWN);
            m_simulator.Char(bEnabled ? WXK_RETURN : WXK_ESCAPE);
        });
        m_simulator.MouseMove(m_frame->ClientToScreen(Centre(mark)));
        Pump([] { return false; }, 50ms);
        keys.StartOnce(500);
        m_simulator.MouseClick(wxMOUSE_BTN_RIGHT);
        Pump([&keys] { return !keys.IsRunning(); }, 3s);
        Pump([] { return false; }, 200ms);
        ASSERT_TRUE(bEnabled) << "the item stands enabled in the mark's menu";
    }
    // Presses the key (again, with the focus taken back, when it did not
    // arrive) until the problem numbered is displayed.
    bool PressUntilProblem(int key, std::int32_t number)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_simulator.Char(key);
            if (Pump([number] { return DisplayedProblem().currentProblemNumber.load() == number; }, 1500ms))
                return true;
            m_frame->ReclaimKeyboardFocus();
        }
        return false;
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

// The window is painted again when a presentation has ended: the start/stop
// button, drawn as the stop button while the moves were played, shows that
// nothing runs any more.
TEST_F(StoredVariantsTest, AnEndedPresentationLeavesTheStartStopButtonPaintedAsIdle)
{
    OpenShellOn(kRookMateInTwo, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    std::vector<int> buttonImages;
    const auto record = [this, &buttonImages](wxPaintEvent& event) {
        if (m_frame->GetUpdateRegion().Contains(wxRect(0, 463, 52, 39)) != wxOutRegion)
            buttonImages.push_back(ChooseStartStopImage(m_frame->View().board));
        event.Skip();
    };
    m_frame->Bind(wxEVT_PAINT, record);
    ChooseVariantMenuItemWithKeys(res::CMD_ANIMATE_MAIN_VARIANT);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Pump([] { return SolveShared().variantPresentation.IsActive(); }, 5s));
    ASSERT_TRUE(Pump([] { return !SolveShared().variantPresentation.IsActive(); }, sanitizerbuild::Scaled(std::chrono::milliseconds(10000))));
    Pump([] { return false; }, 500ms);
    m_frame->Unbind(wxEVT_PAINT, record);
    ASSERT_EQ(Shown(), "R4k2/8/4K3/8/8/8/8/8") << "the whole variant was played";
    ASSERT_FALSE(buttonImages.empty());
    EXPECT_NE(std::find(buttonImages.begin(), buttonImages.end(), res::BMP_STOP), buttonImages.end())
        << "drawn as the stop button while it ran";
    EXPECT_NE(buttonImages.back(), res::BMP_STOP) << "the last paint of the button left it a stop button";
}

// A presentation paused with the right button on the start/stop button plays
// no further move until the left button resumes it; paused again, the stop
// command chosen in the menu ends it where it stands, the rest of the variant left to redo.
TEST_F(StoredVariantsTest, APausedPresentationWaitsForTheResumeOrTheStop)
{
    OpenShellOn(kRookMateInTwo, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    const auto rightClickStartStop = [this] {
        Render();
        m_simulator.MouseMove(m_frame->ClientToScreen(Centre(m_frame->Layout().startStop)));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(wxMOUSE_BTN_RIGHT);
        return Pump([] { return SolveShared().variantPresentation.IsPaused(); }, 3s);
    };
    ChooseVariantMenuItemWithKeys(res::CMD_ANIMATE_MAIN_VARIANT);
    ASSERT_FALSE(HasFatalFailure());
    const auto shownIs = [](const char* fen) { return [fen] { return Shown() == fen; }; };
    ASSERT_TRUE(Pump(shownIs("4k3/R7/4K3/8/8/8/8/8"), sanitizerbuild::Scaled(std::chrono::milliseconds(5000))));
    ASSERT_TRUE(rightClickStartStop()) << "the right button pauses the presentation";
    Pump([] { return false; }, 2500ms);
    EXPECT_EQ(Shown(), "4k3/R7/4K3/8/8/8/8/8") << "a paused presentation plays no move";
    EXPECT_TRUE(SolveShared().variantPresentation.IsPaused());

    Render();
    Click(Centre(m_frame->Layout().startStop));
    ASSERT_TRUE(Pump(shownIs("5k2/R7/4K3/8/8/8/8/8"), sanitizerbuild::Scaled(std::chrono::milliseconds(5000))))
        << "the left button resumes it";
    ASSERT_TRUE(rightClickStartStop());
    ChooseVariantMenuItemWithKeys(res::CMD_STOP_VARIANT_ANIMATION);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Pump([] { return !SolveShared().variantPresentation.IsActive(); }, 3s)) << "the stop ends the paused presentation";
    EXPECT_EQ(Shown(), "5k2/R7/4K3/8/8/8/8/8");
    EXPECT_EQ(MovesToRedo(), 1u);
}

namespace {

// Problem 1 with two tries that leave the main variant at White's first move
// (the rook to b1 or c1, the king steps aside); problem 2 to go to and back.
constexpr const char* kThreeWaysAndAnother = "UTF-8\n\n"
                                             "1 #2\n"
                                             "//!VARIANTS\n"
                                             "//!{Main variant} Ra1-a7 Ke8-f8 Ra7-a8\n"
                                             "//!{Try} Ra1-b1 Ke8-f8\n"
                                             "//!{Try2} Ra1-c1 Ke8-f8\n"
                                             "//!ENDVARIANTS\n"
                                             "{ Description: Rook and king\n"
                                             "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                             "}\n\n"
                                             "2 #3\n"
                                             "{ Description: Another\n"
                                             "  FEN: 7k/8/8/8/8/8/8/K6Q\n"
                                             "}\n";

// The marker left of White's first move, after the main variant's first move is made.
wxPoint FirstMoveMarker(MainFrame& frame)
{
    for (const TVariantMarker& marker : frame.Layout().markers)
        if (!marker.bNextMoves)
            return {marker.rect.x + marker.rect.width / 2, marker.rect.y + marker.rect.height / 2};
    return {-1, -1};
}

} // namespace

// A click on a marker shows the first try; going to another problem and back
// with the keyboard ends that cycle, so the same click shows the first try
// again (a cycle kept across the visit would show the second).
TEST_F(StoredVariantsTest, GoingToAnotherProblemAndBackStartsTheMarkersCycleAfresh)
{
    OpenShellOn(kThreeWaysAndAnother, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    for (int visit = 0; visit < 2; ++visit) {
        Render();
        DragPieceWith(m_simulator, "a1", "a7");
        ASSERT_EQ(Shown(), "4k3/R7/4K3/8/8/8/8/8") << "visit " << visit;
        Render();
        const wxPoint marker = FirstMoveMarker(*m_frame);
        ASSERT_NE(marker.x, -1) << "visit " << visit;
        Click(marker);
        EXPECT_EQ(Shown(), "5k2/8/4K3/8/8/8/8/1R6") << "visit " << visit << ": the first try, Ra1-b1 Ke8-f8";
        EXPECT_EQ(SolveShared().status.Message(), L"Try") << "visit " << visit;
        if (visit == 1)
            break;
        ASSERT_TRUE(PressUntilProblem(WXK_RIGHT, 2));
        ASSERT_TRUE(PressUntilProblem(WXK_LEFT, 1));
        // The try is still on the board: the undo icon takes it back.
        for (int i = 0; i < 4 && Shown() != "4k3/8/4K3/8/8/8/8/R7"; ++i) {
            Render();
            Click(Centre(m_frame->Layout().undo));
        }
        ASSERT_EQ(Shown(), "4k3/8/4K3/8/8/8/8/R7");
    }
}

// The next problem asked for with the arrow key while a found move is being
// shown waits until the move stands on the board, serving the window (the
// animation plays the move through it), and then shows the next problem; the
// first problem keeps the move.
TEST_F(StoredVariantsTest, GoingToTheNextProblemWhileAMoveIsShownWaitsForTheMoveAndGoesOn)
{
    OpenShellOn(kThreeWaysAndAnother, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    TChessProblem* first = DisplayedProblem().currentProblem.load();
    const TChessboard* start = first->GetStartPosition();
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), start);
    TMove move;
    move.from = static_cast<BYTE>(MakeSquare(0, 0));
    move.to = static_cast<BYTE>(MakeSquare(0, 6));
    std::atomic<bool> animated{false};
    std::thread animation([&] {
        AnimateMoveOnBoard(*first, start, move, 1500, SolveShared().generation.Current(), nullptr);
        animated = true;
    });
    ASSERT_TRUE(Pump([] { return SolveShared().board.IsMoveBeingPlayed(); }, 5s));
    const bool bWhilePlayed = PressUntilProblem(WXK_RIGHT, 2);
    const bool bStillPlayedAtTheKey = !animated.load();
    ASSERT_TRUE(Pump([&animated] { return animated.load(); }, 10s));
    animation.join();
    ASSERT_TRUE(bWhilePlayed);
    EXPECT_TRUE(bStillPlayedAtTheKey) << "the animation ended before the key came";
    EXPECT_FALSE(SolveShared().board.IsMoveBeingPlayed());
    ASSERT_NE(first->GetCurrentPosition(), nullptr);
    EXPECT_EQ(first->GetCurrentPosition()->GetFENString(true), "4k3/R7/4K3/8/8/8/8/8") << "the move stands on the first problem";
    EXPECT_EQ(Shown(), "7k/8/8/8/8/8/8/K6Q");
}

// Here the window manager moves the window without telling its start and end: a move while the left
// button is held (pressed outside the window) counts as the user's move until the button is released.
TEST_F(StoredVariantsTest, AWindowMoveWithTheLeftButtonHeldLastsUntilTheButtonIsReleased)
{
    OpenShellOn(kRookMateInTwo, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    const wxPoint start = m_frame->GetPosition();
    m_frame->Move(start + wxPoint(7, 0));
    Pump([this, start] { return m_frame->GetPosition() != start; }, 2s);
    ASSERT_NE(m_frame->GetPosition(), start);
    EXPECT_FALSE(m_frame->IsBeingMovedByUser()) << "a move without the button is no move of the user's";
    const wxRect frame = m_frame->GetScreenRect();
    m_simulator.MouseMove(frame.GetRight() + 40, frame.GetTop() + 10);
    Pump([] { return false; }, 50ms);
    m_simulator.MouseDown();
    Pump([] { return wxGetMouseState().LeftIsDown(); }, 2s);
    const wxPoint moved = m_frame->GetPosition();
    m_frame->Move(moved + wxPoint(7, 0));
    Pump([this, moved] { return m_frame->GetPosition() != moved; }, 2s);
    EXPECT_TRUE(m_frame->IsBeingMovedByUser());
    m_simulator.MouseUp();
    Pump([] { return !wxGetMouseState().LeftIsDown(); }, 2s);
    EXPECT_FALSE(m_frame->IsBeingMovedByUser());
    EXPECT_FALSE(m_frame->View().window.inSizeMoveLoop);
}

// A press of the left button in the client area ends a move or a sizing of
// the window that the platform did not end.
TEST_F(StoredVariantsTest, AButtonPressOnTheBoardEndsTheWindowsMoveOrSizing)
{
    OpenShellOn(kRookMateInTwo, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    m_frame->View().window.inSizeMoveLoop = true;
    m_simulator.MouseMove(m_frame->ClientToScreen(SquareCentre("d4")));
    Pump([] { return false; }, 50ms);
    m_simulator.MouseDown();
    Pump([] { return false; }, 100ms);
    EXPECT_FALSE(m_frame->View().window.inSizeMoveLoop);
    m_simulator.MouseUp();
    Pump([] { return false; }, 100ms);
}

namespace {

// Black Ke8, White Ke6 and Ra1: the stored variant's second move, Ke8-e7, steps next to the white king.
constexpr const char* kVariantWithAnIllegalMove = "UTF-8\n\n"
                                                  "1 #2\n"
                                                  "//!VARIANTS\n"
                                                  "//!{Bad} Ra1-a7 Ke8-e7\n"
                                                  "//!ENDVARIANTS\n"
                                                  "{ Description: Rook and king\n"
                                                  "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                                  "}\n";

} // namespace

// Show variant, the name typed and Enter: the variant box closes before the
// variant is played, so the box that tells of its illegal move stands alone.
TEST_F(StoredVariantsTest, ShowingAVariantClosesTheVariantBoxBeforeItPlays)
{
    OpenShellOn(kVariantWithAnIllegalMove, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    std::vector<bool> boxOpenAtMessage;
    m_answer = [&boxOpenAtMessage](const std::wstring&, long) {
        boxOpenAtMessage.push_back(IsVariantComboOpen());
        return wxOK;
    };
    ChooseVariantMenuItemWithKeys(res::CMD_SHOW_VARIANT);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Pump([] { return IsVariantComboOpen(); }, 2s));
    Pump([] { return false; }, 100ms);
    m_simulator.Text("Bad");
    Pump([] { return false; }, 100ms);
    m_simulator.Char(WXK_RETURN);
    ASSERT_TRUE(Pump([&] { return !boxOpenAtMessage.empty(); }, 3s));
    EXPECT_EQ(boxOpenAtMessage, std::vector<bool>{false});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"in the stored variant is invalid"), std::wstring::npos);
    EXPECT_FALSE(IsVariantComboOpen());
}

namespace {

// The main variant Ra1-a7 Ke8-f8 Ra7-a8 and another, Ra1-a8, of the rook mate.
constexpr const char* kTwoVariants = "UTF-8\n\n"
                                     "1 #2\n"
                                     "//!VARIANTS\n"
                                     "//!{Main variant} Ra1-a7 Ke8-f8 Ra7-a8\n"
                                     "//!{Other} Ra1-a8\n"
                                     "//!ENDVARIANTS\n"
                                     "{ Description: Rook and king\n"
                                     "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                     "}\n";

} // namespace

// The variant box's delete and rename boxes, the name typed and Enter: a name
// that no variant has, the delete question (answered No) and the refused
// rename each stand without an icon.
TEST_F(StoredVariantsTest, TheVariantBoxsDeleteAndRenameBoxesCarryNoIcon)
{
    OpenShellOn(kTwoVariants, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    std::vector<long> styles;
    m_answer = [&styles](const std::wstring&, long style) {
        styles.push_back(style);
        return (style & wxYES_NO) ? wxNO : wxOK;
    };
    // The rename item stands in the main-variant mark's menu only: the mark's menu is opened with a right click.
    const auto typeIntoVariantBox = [this](int command, const char* text) {
        if (command == res::CMD_RENAME_VARIANT)
            ChooseMarkMenuItemWithKeys(command);
        else
            ChooseVariantMenuItemWithKeys(command);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Pump([] { return IsVariantComboOpen(); }, 2s));
        Pump([] { return false; }, 100ms);
        m_simulator.Text(text);
        Pump([] { return false; }, 100ms);
        m_simulator.Char(WXK_RETURN);
        ASSERT_TRUE(Pump([] { return !IsVariantComboOpen(); }, 3s));
    };
    typeIntoVariantBox(res::CMD_REMOVE_VARIANT, "Missing");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"An error occurred");
    EXPECT_EQ(m_boxCaptions[0], L"Information");
    EXPECT_EQ(styles[0], wxOK);

    typeIntoVariantBox(res::CMD_REMOVE_VARIANT, "Other");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1], L"Do you really want to delete variant \"Other\"?");
    EXPECT_EQ(m_boxCaptions[1], L"Question");
    EXPECT_EQ(styles[1], wxYES_NO);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    EXPECT_EQ(problem->m_variants.count(L"Other"), 1u) << "No keeps the variant";

    // Shown, the other variant waits in the redo list: the rename offers it.
    typeIntoVariantBox(res::CMD_SHOW_VARIANT, "Other");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(MovesToRedo(), 1u);
    typeIntoVariantBox(res::CMD_RENAME_VARIANT, "Main variant");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[2], L"Cannot rename variant \"Other\" to \"Main variant\" (such variant already exists)");
    EXPECT_EQ(m_boxCaptions[2], L"Information");
    EXPECT_EQ(styles[2], wxOK);
    EXPECT_EQ(problem->m_variants.size(), 2u) << "the refused rename keeps both";
}

namespace {

// Ke8-e7 passes the check of a stored move (a king's step to an empty square)
// but puts the black king beside White's on e6, which the make-move refuses;
// Rb1-b8 fails the check itself (no man of White's stands on b1).
constexpr const char* kTwoRefusedVariants = "UTF-8\n\n"
                                            "1 #2\n"
                                            "//!VARIANTS\n"
                                            "//!{Beside the king} Ra1-a7 Ke8-e7\n"
                                            "//!{From an empty square} Rb1-b8\n"
                                            "//!ENDVARIANTS\n"
                                            "{ Description: Rook and king\n"
                                            "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                            "}\n";

} // namespace

// In Ukrainian the box for a stored move the make-move refuses words it
// otherwise than the box for a move found invalid before it is made; each is
// met by Show variant, the name typed and Enter.
TEST_F(StoredVariantsTest, InUkrainianAMoveTheMakeMoveRefusesIsToldInWordsOfItsOwn)
{
    OpenShellOn(kTwoRefusedVariants, "variants.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    // The menus are walked in English; the box is told in Ukrainian.
    const auto showWithKeys = [this](const char* name) {
        SetLanguageId(1);
        ChooseVariantMenuItemWithKeys(res::CMD_SHOW_VARIANT);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Pump([] { return IsVariantComboOpen(); }, 2s));
        Pump([] { return false; }, 100ms);
        m_simulator.Text(name);
        Pump([] { return false; }, 100ms);
        const std::size_t before = m_boxes.size();
        SetLanguageId(2);
        m_simulator.Char(WXK_RETURN);
        ASSERT_TRUE(Pump([this, before] { return m_boxes.size() > before; }, 3s));
        Pump([] { return !IsVariantComboOpen(); }, 1s);
    };
    showWithKeys("Beside the king");
    ASSERT_FALSE(HasFatalFailure());
    showWithKeys("From an empty square");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], L"Хід Ke8-e7 у збереженому варіанті недійсний");
    EXPECT_EQ(m_boxes[1], L"Хід Rb1-b8 у збереженому варіанті неправильний");
    EXPECT_EQ(m_boxCaptions[0], L"Інформація");
    EXPECT_TRUE(m_boxStyles[0] & wxICON_INFORMATION);
    EXPECT_EQ(Shown(), "4k3/8/4K3/8/8/8/8/R7") << "the start position stays";
}
