/*
 * Drives the heuristics dialog on real chess positions and checks both directions of its work:
 * filling the controls from the position, its search context and its problem, and writing the
 * choice back when it is accepted. Most tests set controls directly and call the fill or apply
 * method, while those about focus, typing, pasting and clicking show the dialog and use simulated
 * input. The fixture keeps problem, position, context and dialog tied together, so the context has
 * to be attached before a dialog is built on the position. Messages the dialog would show are
 * recorded in a list, which a test clears before the step it examines.
 */
#include "app/heuristics_dialog.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "app/language_texts.h"
#include "app/main_window_owner.h"
#include "app/sort_indications_dialog.h"
#include "app/settings.h"
#include "app/text_utils.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "app/ui_dispatch.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "support/private_display.h"
#include "board/special_heuristics.h"
#include "resources/ids.h"
#include "support/control_fit.h"
#include "wx_test_app.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"

namespace {

// The number before # is the key in the problems map. Problem 7 is the default position. Problem 8
// has a black bishop on e5 between the white rook and the black king, and 9 is the same with a
// black rook in its place. Problem 10 is the position on which the sea snake is detected.
constexpr const char* kProblemText = "UTF-8\n\n7 #2\n{\n\tDescription: White to move mates in 2\n"
                                     "\tFEN: r3kB2/8/1N3K2/8/8/7b/1p6/RQN4n\n}\n"
                                     "8 #3\n{\n\tFEN: 4k3/8/8/4b3/8/8/8/4RK2\n}\n"
                                     "9 #3\n{\n\tFEN: 4k3/8/8/4r3/8/8/8/4RK2\n}\n"
                                     "10 #9\n{\n\tFEN: 8/8/8/N6p/8/3p3P/pp1P4/kb2K3\n}\n";

// The suite clicks and types with the mouse and keyboard simulator, so it runs on a display of its own.
class HeuristicsDialogTest : public TOnPrivateDisplay<TRecordedBoxesTest> {
protected:
    // The constructor of the dialog already shows the settings, so the position, its context and
    // the chosen heuristics must be complete before the last line creates it. Edge strictness 1
    // and forced mate level 5 are the values the first test expects to see on the controls.
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        LoadProblemText(kProblemText, L"test.cp", problems);
        problem = problems.at(7);
        position = problem->GetStartPosition();
        context = std::make_unique<TSearchContext>(position);
        position->m_pSearchContext = context.get();
        position->m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE;
        context->m_heuristicParams.SetEdgeStrict(1);
        context->m_forcedMateState.SetForcedMateLevel(5);
        TRecordedBoxesTest::SetUp();
        dialog = new THeuristicsDialog(nullptr, *position);
    }
    // The dialog goes first because it was built on the position. The position then drops its
    // pointer to the context, which the fixture frees later, and the problems are deleted last.
    // Nothing is undone when the toolkit did not start, as SetUp then returned before loading
    // anything.
    void TearDown() override
    {
        if (!s_ready)
            return;
        dialog->Destroy();
        TRecordedBoxesTest::TearDown();
        position->m_pSearchContext = nullptr;
        for (auto& [number, p] : problems)
            delete p;
    }
    // Sends the button event straight to the dialog, which works while the dialog is hidden and
    // needs neither mouse nor focus. The handler has finished when this returns, so a test can
    // read messages and the return code at once.
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->ProcessWindowEvent(event);
    }
    // Setting the value in code raises no check box event, so handlers tied to a user's click do
    // not run.
    void SetCheck(int id, bool on) { dialog->Check(id)->SetValue(on); }
    // Simulated keys arrive as events later on. The condition never holds, so the pump runs for
    // the full 300 ms and lets the field receive them.
    static void TypeText(wxUIActionSimulator& simulator, const char* text)
    {
        simulator.Text(text);
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    // SetValue sends a text event as typing would, whereas ChangeValue, used in some tests, sends
    // none.
    void SetField(int id, const wchar_t* text) { dialog->Field(id)->SetValue(text); }
    // The dialog again, on the start position of another problem of the text.
    void ReopenOn(std::int32_t number, std::vector<TMove> firstMoves = {})
    {
        // The old dialog and the old position's context pointer are let go before the assignment
        // to the unique pointer frees the old context. The new context has its default settings:
        // edge strictness and forced mate level from SetUp are not repeated here. First moves,
        // when given, are passed on to the dialog's constructor.
        dialog->Destroy();
        position->m_pSearchContext = nullptr;
        problem = problems.at(number);
        position = problem->GetStartPosition();
        context = std::make_unique<TSearchContext>(position);
        position->m_pSearchContext = context.get();
        dialog = new THeuristicsDialog(nullptr, *position, std::move(firstMoves));
    }

    // Holds the loaded entries by problem number. They are raw pointers that TearDown deletes, and
    // problem points at one of them.
    std::map<std::int32_t, TChessProblem*> problems;
    TChessProblem* problem = nullptr;
    TChessboard* position = nullptr;
    std::unique_ptr<TSearchContext> context;
    // Ended with Destroy and not with delete, as wxWidgets requires for top-level windows that may
    // still have events waiting.
    THeuristicsDialog* dialog = nullptr;
};

} // namespace

TEST_F(HeuristicsDialogTest, OpensShowingThePositionsSettings)
{
    // One heuristic bit serves two boxes: with edge strictness 1 it shows as the king not moving,
    // with 0 as the king on the edge. Forced mate level 5 belongs to the #2 button.
    EXPECT_EQ(dialog->GetTitle(), L"Selection of heuristics");
    EXPECT_TRUE(dialog->Check(res::HD_DONT_LET_KING_MOVE)->GetValue());
    EXPECT_FALSE(dialog->Check(res::HD_KING_ON_EDGE)->GetValue());
    EXPECT_TRUE(dialog->Check(res::HD_FIND_FORCED_MATE)->GetValue());
    EXPECT_TRUE(dialog->Radio(res::HD_FFM_2)->GetValue());
    EXPECT_FALSE(dialog->Check(res::HD_SAVE_QUEEN_ROOK)->GetValue());
    // The whole dialog fits the smallest screen the program supports.
    EXPECT_LE(dialog->GetSize().x, 1280);
    EXPECT_LE(dialog->GetSize().y, 1024);
}

// The controls stand where the dialog's template places them, in dialog
// units of the dialog's font: the client area is 580 x 420 of them.
TEST_F(HeuristicsDialogTest, ControlsStandAtTheirTemplatePositions)
{
    // Both sides of the comparison go through the dialog's own conversion, so the test holds for
    // whatever font the platform supplies.
    EXPECT_EQ(dialog->GetClientSize(), dialog->ConvertDialogToPixels(wxSize(580, 420)));
    // Positions are in dialog units. The ids of the unblock fields run on from the first one, so
    // adding 7 reaches the eighth field.
    const struct {
        int id;
        int x, y;
    } placed[] = {{res::HD_DONT_LET_KING_MOVE, 10, 10}, {res::HD_ALLOW_EXCEPTIONS, 162, 10},
                  {res::HD_BAND_ADVANCED_PAWN, 226, 25}, {res::HD_SWEEPING_ROOK, 10, 78},
                  {res::HD_UNBLOCK_FIRST_SQUARE + 7, 316, 174}, {res::HD_SINGLE_QUEEN_TARGETS, 190, 221},
                  {res::HD_SEA_SNAKE_AFTER, 332, 328}, {res::HD_FIND_FORCED_MATE, 10, 350},
                  {res::HD_FFM_2, 311, 350}, {res::HD_VERIFY_PARTIAL_EDGE, 276, 377},
                  {res::HD_RELAX, 430, 15}, {wxID_OK, 430, 75}, {wxID_CANCEL, 430, 95},
                  {res::HD_QUICK_MODE_TEXT, 429, 395}};
    for (const auto& c : placed) {
        const wxWindow* control = dialog->FindWindow(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetPosition(), dialog->ConvertDialogToPixels(wxPoint(c.x, c.y))) << c.id;
    }
}

// The dialog stands 20 x 20 dialog units into its owner's client area, and
// is moved back onto the display where it would reach past it.
TEST_F(HeuristicsDialogTest, OpensOverItsOwnersClientAreaAndOnTheDisplay)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const bool bNearTheCorner : {false, true}) {
        auto* owner = new wxFrame(nullptr, wxID_ANY, L"owner", bNearTheCorner ? wxPoint(900, 800) : wxPoint(40, 30),
                                  wxSize(300, 200));
        auto* placed = new THeuristicsDialog(owner, *position);
        const wxPoint expected = owner->ClientToScreen(placed->ConvertDialogToPixels(wxPoint(20, 20)));
        const wxRect rect = placed->GetRect();
        if (!bNearTheCorner) {
            EXPECT_EQ(rect.GetPosition(), expected);
        } else {
            // GetRight and GetBottom name the last pixel inside a rectangle, hence the minus 1.
            // Each direction is limited by itself: the dialog keeps its wished place where it fits
            // and otherwise ends flush with the edge of the display.
            EXPECT_EQ(rect.GetRight(), std::min(expected.x + rect.width - 1, screen.GetRight()));
            EXPECT_EQ(rect.GetBottom(), std::min(expected.y + rect.height - 1, screen.GetBottom()));
        }
        placed->Destroy();
        owner->Destroy();
    }
}

// The single-queen mate's target squares (b7 = 49, c8 = 58; 0xFF ends the
// list) are listed in lower case on the row of its check box, right of it.
TEST_F(HeuristicsDialogTest, TheSingleQueenTargetsStandBesideTheirCheckBox)
{
    position->m_dwSpecialHeuristics |= SH_SINGLEQUEENMATE;
    // The squares are packed one to a byte, lowest byte first: 0x31 is 49 (b7), 0x3A is 58 (c8),
    // and the two 0xFF bytes above them end the list.
    context->m_singleQueenState.SetTargets(0xFFFF3A31);
    // The open dialog was filled before the targets were set, so a new one is built to show them.
    dialog->Destroy();
    dialog = new THeuristicsDialog(nullptr, *position);
    dialog->Layout();
    const auto* targets = dynamic_cast<wxStaticText*>(dialog->FindWindow(res::HD_SINGLE_QUEEN_TARGETS));
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->GetLabel(), L"b7, c8");
    const wxRect check = dialog->Check(res::HD_SINGLE_QUEEN_MATE)->GetRect();
    const wxRect text = targets->GetRect();
    // The text begins to the right of the box. The next two checks say that the vertical spans
    // overlap, which is what being on one row means here without demanding equal tops.
    EXPECT_GT(text.GetLeft(), check.GetRight());
    EXPECT_LT(text.GetTop(), check.GetBottom());
    EXPECT_GT(text.GetBottom(), check.GetTop());
}

// The FindForcedMate level radios stand left to right from the lowest level:
// check+excps, threat #1, #1+, #2, #2+, #3, #4, #5.
TEST_F(HeuristicsDialogTest, TheFindForcedMateLevelsStandLeftToRightFromTheLowest)
{
    dialog->Layout();
    const int ids[] = {res::HD_FFM_THREAT1, res::HD_FFM_1PLUS, res::HD_FFM_2, res::HD_FFM_2PLUS,
                       res::HD_FFM_3,       res::HD_FFM_4,     res::HD_FFM_5};
    // Starts below any position inside the dialog, so the first button passes whatever its x is.
    int previous = -1;
    for (const int id : ids) {
        const wxWindow* radio = dialog->FindWindow(id);
        ASSERT_NE(radio, nullptr) << id;
        EXPECT_GT(radio->GetPosition().x, previous) << id;
        previous = radio->GetPosition().x;
    }
}

// Each case refills the controls first, so ticks from the case before do not add a second
// conflict. The first case ticks the two readings of the one edge bit, the second the two
// exclusive pawn options.
TEST_F(HeuristicsDialogTest, ConflictingChoicesAreRefusedWithTheirMessage)
{
    struct TCase {
        std::vector<int> checks;
        const wchar_t* message;
    };
    const TCase cases[] = {
        {{res::HD_DONT_LET_KING_MOVE, res::HD_KING_ON_EDGE},
         L"Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of band and/or "
         L"subband\") "},
        {{res::HD_INCL_PAWNS, res::HD_INCL_PROMOTABLE_PAWNS},
         L"Only one of additional options of Don't lose any figures (incl. pawns + incl.promotable pawns) can be "
         L"selected."},
    };
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        for (int id : c.checks)
            SetCheck(id, true);
        Press(wxID_OK);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        // A dialog that has not been ended still has return code 0, which shows that the refusal
        // left it open for correction.
        EXPECT_EQ(dialog->GetReturnCode(), 0); // still open
    }
    // Allow exceptions without its heuristic, then the corrected choice closes with OK.
    dialog->FillHeuristicsDialog();
    messages.clear();
    // Taking this tick away leaves the exceptions box without the heuristic it belongs to, which
    // is the fault the next message reports.
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_ALLOW_EXCEPTIONS, true);
    Press(wxID_OK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires correction.");
    SetCheck(res::HD_ALLOW_EXCEPTIONS, false);
    Press(wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
}

// The check boxes' bits are taken over step by step: a failed check leaves the
// bits of the boxes after it as they were, and those before it written.
TEST_F(HeuristicsDialogTest, AFailedCheckLeavesTheBitsOfTheLaterCheckBoxesAsTheyWere)
{
    // A case names the step that fails, the bits expected to be set by then and the bits expected
    // to be still clear. Both masks are drawn from the same five boxes, which are ticked in every
    // case.
    struct TCase {
        const char* name;
        std::function<void()> failing;
        DWORD written;
        DWORD untouched;
    };
    // Taken together, the cases fix the order of the steps. Kings near is written before the pawn
    // options are checked, the two queen boxes before the key white figure, one colour play before
    // the sea snake, and capture knight after it. Moving a step changes what a refused choice
    // leaves behind.
    const TCase cases[] = {
        {"both pawn options of the lost figures", [&] {
             SetCheck(res::HD_INCL_PAWNS, true);
             SetCheck(res::HD_INCL_PROMOTABLE_PAWNS, true);
         },
         SH_AREKINGSNEAR,
         SH_DONTLETBLACKQUEENCHECKTWICE | SH_SINGLEQUEENMATE | SH_ONECOLORPLAYPOSSIBLE | SH_CAPTUREKNIGHT},
        {"a key white figure without its square", [&] { SetCheck(res::HD_KEY_WHITE_FIGURE, true); },
         SH_AREKINGSNEAR | SH_DONTLETBLACKQUEENCHECKTWICE | SH_SINGLEQUEENMATE,
         SH_ONECOLORPLAYPOSSIBLE | SH_CAPTUREKNIGHT},
        {"a sea snake with FindForcedMate", [&] {
             SetCheck(res::HD_SEA_SNAKE, true);
             SetField(res::HD_SEA_SNAKE_APPROACH, L"e4");
             SetField(res::HD_SEA_SNAKE_PENDULUM1, L"a2");
             SetField(res::HD_SEA_SNAKE_PENDULUM2, L"a3");
         },
         SH_AREKINGSNEAR | SH_DONTLETBLACKQUEENCHECKTWICE | SH_SINGLEQUEENMATE | SH_ONECOLORPLAYPOSSIBLE,
         SH_CAPTUREKNIGHT},
    };
    for (const TCase& c : cases) {
        ReopenOn(7);
        // The five bits under test have to be clear at the start, otherwise a bit left from the
        // case before would count as written.
        position->m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE;
        dialog->FillHeuristicsDialog();
        for (int id : {res::HD_KINGS_NEAR, res::HD_QUEEN_CHECK_TWICE, res::HD_SINGLE_QUEEN_MATE, res::HD_ONE_COLOR_PLAY,
                       res::HD_CAPTURE_KNIGHT})
            SetCheck(id, true);
        c.failing();
        messages.clear();
        EXPECT_FALSE(dialog->ApplyHeuristicsDialog()) << c.name;
        EXPECT_EQ(messages.size(), 1u) << c.name;
        // Comparing with the whole mask demands all of the written bits, while the next line
        // demands that none of the later ones is set.
        EXPECT_EQ(position->m_dwSpecialHeuristics & c.written, c.written) << c.name;
        EXPECT_EQ(position->m_dwSpecialHeuristics & c.untouched, 0u) << c.name;
    }
}

// A radio group whose setting none of its buttons stands for shows none
// checked: a corner distance in king moves unchecks "squares" and leaves
// "moves away" unchecked, no promoted-piece bit checks neither of its two, a
// FindForcedMate level outside 2..9 none of the eight. A click still checks a button.
TEST_F(HeuristicsDialogTest, ARadioGroupWithoutItsSettingShowsNoButtonChecked)
{
    // The sign of the corner limit carries its unit: positive counts squares, negative counts king
    // moves. So -2 is two king moves, and the field shows the plain 2.
    position->m_dwSpecialHeuristics = SH_KEEPKINGNEARCORNER;
    context->m_heuristicParams.SetNearCornerLimit(-2);
    context->m_forcedMateState.SetForcedMateLevel(0);
    dialog->Destroy();
    dialog = new THeuristicsDialog(nullptr, *position);
    EXPECT_EQ(dialog->Field(res::HD_NEAR_CORNER_DISTANCE)->GetValue(), L"2");
    const std::vector<int> radios = {res::HD_NEAR_CORNER_SQUARES, res::HD_NEAR_CORNER_MOVES, res::HD_PROMOTED_QUEEN,
                                     res::HD_PROMOTED_ANY,        res::HD_FFM_CHECK,         res::HD_FFM_THREAT1,
                                     res::HD_FFM_1PLUS,           res::HD_FFM_2,             res::HD_FFM_2PLUS,
                                     res::HD_FFM_3,               res::HD_FFM_4,             res::HD_FFM_5};
    for (int id : radios)
        EXPECT_FALSE(dialog->Radio(id)->GetValue()) << id;
    // Unchecked "squares" is read as moves away.
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(context->m_heuristicParams.NearCornerLimit(), -2);
    // Simulated clicks go to a place on the screen, so the dialog has to be visible and on top
    // before the mouse is used.
    dialog->Show();
    dialog->Raise();
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    wxUIActionSimulator simulator;
    ASSERT_TRUE(ClickInto(simulator, dialog->Radio(res::HD_NEAR_CORNER_SQUARES)));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Radio(res::HD_NEAR_CORNER_SQUARES)->GetValue(); }));
    EXPECT_FALSE(dialog->Radio(res::HD_NEAR_CORNER_MOVES)->GetValue());
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    // With squares checked the same 2 in the field is now stored as positive 2.
    EXPECT_EQ(context->m_heuristicParams.NearCornerLimit(), 2);
    dialog->Hide();
}

// The two extended edge boxes share one bit. Ticking both brings one message, yet the dialog is
// accepted, and the strict flag is stored as 1.
TEST_F(HeuristicsDialogTest, BothExtEdgeVariantsWarnButPass)
{
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_OUT_OF_EXT_EDGE, true);
    SetCheck(res::HD_MOVE_UNLESS_ON_EDGE, true);
    Press(wxID_OK);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_KEEPKINGWITHINEXTEDGE);
    EXPECT_EQ(context->m_heuristicParams.ExtendedEdgeStrict(), 1);
}

TEST_F(HeuristicsDialogTest, CornerDistanceAndFfmRelaxationLimits)
{
    struct TCase {
        const wchar_t* distance;
        bool squares;
        bool ok;
        signed char stored;
    };
    // Stored is compared in the accepted cases alone. Three is too far in king moves, although
    // five is accepted in squares, and zero is refused in either unit. The same message serves all
    // the refusals.
    const TCase cases[] = {{L"5", true, true, 5}, {L"3", false, false, 0}, {L"2", false, true, -2},
                           {L"0", true, false, 0}, {L"0", false, false, 0}};
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(res::HD_NEAR_CORNER, true);
        dialog->Field(res::HD_NEAR_CORNER_DISTANCE)->SetValue(c.distance);
        dialog->Radio(c.squares ? res::HD_NEAR_CORNER_SQUARES : res::HD_NEAR_CORNER_MOVES)->SetValue(true);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.ok) << c.distance;
        if (c.ok)
            EXPECT_EQ(context->m_heuristicParams.NearCornerLimit(), c.stored);
        else
            EXPECT_EQ(messages.at(0), L"Invalid maximum distance from corner in the parameter of heuristics 'Keep king "
                                      L"near corner'");
    }
    dialog->FillHeuristicsDialog();
    dialog->Radio(res::HD_FFM_3)->SetValue(true);
    messages.clear();
    // Two levels lie above #3, namely #4 and #5, so 2 is the largest count and 3 is refused.
    dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(L"3");
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(messages.at(0), L"Number of heuristics relaxations for FFM is too large (max = 2 => #5)");
    // The field is not trimmed: a blank after the digit makes the text something other than a run
    // of digits, and it is refused.
    dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(L"2 ");
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
    dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(L"2");
    EXPECT_TRUE(dialog->ApplyHeuristicsDialog());
    // Level 5 is #2 and level 7 is #3. Two more steps lead to 9, the highest level, which agrees
    // with the limit in the message above.
    EXPECT_EQ(context->m_forcedMateState.ForcedMateLevel(), 7);
    EXPECT_EQ(context->m_forcedMateState.ForcedMateRelaxations(), 2);
}

TEST_F(HeuristicsDialogTest, AnyRunOfDigitsIsARelaxationCountCheckedOnlyAgainstTheLevel)
{
    struct TCase {
        const wchar_t* text;
        const wchar_t* message; // empty: accepted
        BYTE relaxations;
    };
    const wchar_t* const kTooLarge = L"Number of heuristics relaxations for FFM is too large (max = 2 => #5)";
    // Leading zeros do not matter: 0002 is read as 2. The text of twenty nines is larger than a
    // 64-bit number can hold, and it must be reported as too large instead of wrapping round to a
    // small count that passes. An empty field has a message of its own.
    const TCase cases[] = {{L"0002", L"", 2},
                           {L"0000000000", L"", 0},
                           {L"1234", kTooLarge, 0},
                           {L"99999999999999999999", kTooLarge, 0},
                           {L"", L"Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)", 0}};
    for (const TCase& c : cases) {
        dialog->FillHeuristicsDialog();
        dialog->Radio(res::HD_FFM_3)->SetValue(true);
        dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(c.text);
        messages.clear();
        const bool accepted = *c.message == L'\0';
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), accepted) << c.text;
        if (accepted)
            EXPECT_EQ(context->m_forcedMateState.ForcedMateRelaxations(), c.relaxations) << c.text;
        else
            EXPECT_EQ(messages.at(0), c.message) << c.text;
    }
}

TEST_F(HeuristicsDialogTest, OkAppliesTheMaskAndLeavesTheCollectionEntryAlone)
{
    // Swapping the two king boxes keeps the same bit and changes the strictness to 0. The mask is
    // then compared as a whole, so the cleared forced mate bit must be gone and no other bit may
    // have crept in.
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_KING_ON_EDGE, true);
    SetCheck(res::HD_SAVE_QUEEN_ROOK, true);
    SetCheck(res::HD_FIND_FORCED_MATE, false);
    Press(wxID_OK);
    ASSERT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(position->m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE | SH_SAVEQUEENROOK});
    EXPECT_EQ(context->m_heuristicParams.EdgeStrict(), 0);
    // The parameter word is derived from the position's settings, so accepting has to compute it
    // again. A stale word would no longer agree with the mask beside it.
    EXPECT_EQ(position->m_dwHeurParams, ComputeHeurParams(*position));

    // The choice is the position's: the collection entry keeps the heuristics it was read with.
    EXPECT_TRUE(problem->m_heuristicOptions.empty());
}

TEST_F(HeuristicsDialogTest, CancelChangesNothing)
{
    // Taken before a control is touched. The changed boxes would alter both the mask and
    // parameters in the context, so cancelling has to leave both places alone.
    const DWORD mask = position->m_dwSpecialHeuristics;
    const DWORD params = position->m_dwHeurParams;
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_SURROUNDED, true);
    SetCheck(res::HD_INCL_CORNER, true);
    Press(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsCancelled);
    EXPECT_EQ(position->m_dwSpecialHeuristics, mask);
    EXPECT_EQ(position->m_dwHeurParams, params);
    EXPECT_EQ(context->m_heuristicParams.EdgeStrict(), 1);
    EXPECT_EQ(context->m_heuristicParams.EdgeCornerIncluded(), 0);
    EXPECT_TRUE(problem->m_heuristicOptions.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(HeuristicsDialogTest, SquareFieldsReadInEitherCaseWithAPieceLetter)
{
    struct TCase {
        const wchar_t* text;
        bool emptyAllowed;
        BYTE square;
    };
    // Squares count from a1 = 0 along each rank, so e4 is 3 * 8 + 4 = 28. The value 254 means an
    // invalid text and 255 an empty field where that is allowed. Of three characters the first is
    // passed over as a piece letter, whatever it is, so a leading tab is accepted. In e44 and in
    // e4 with a tab behind it the last two characters name no square.
    const TCase cases[] = {{L"e4", false, 28},  {L"E4", false, 28},  {L" Ne4 ", false, 28},
                           {L"e9", false, 254}, {L"i1", false, 254}, {L"e44", false, 254},
                           {L"", true, 255},    {L"", false, 254},
                           // Only spaces are trimmed: a tab counts as a character.
                           {L"e4\t", false, 254}, {L"\te4", false, 28}};
    for (const auto& c : cases) {
        messages.clear();
        dialog->Field(res::HD_KEY_LINE_FILE)->SetValue(c.text);
        // The id says which field to read and the name goes into the message, so one field serves
        // for trying out the texts.
        EXPECT_EQ(dialog->ReadSquareField(res::HD_KEY_LINE_FILE, L"Key white figure", c.emptyAllowed), c.square)
            << c.text;
        // A message comes with 254 and with no other result: an allowed empty field stays silent.
        EXPECT_EQ(messages, c.square == 254 ? std::vector<std::wstring>{L"Invalid piece (Key white figure)"}
                                            : std::vector<std::wstring>{});
    }
}

TEST_F(HeuristicsDialogTest, MainDiagonalKeyLineAndKeyDiagonalFields)
{
    // Black men of the position: a8 rook, e8 king, h3 bishop, b2 pawn, h1 knight; a1 holds a white rook.
    struct TCase {
        int check;
        std::vector<std::pair<int, const wchar_t*>> fields;
        const wchar_t* message; // null: the choice passes
    };
    // The diagonal figure must be a black man on the a1-h8 line, or the field is left empty. The
    // pawn on b2 qualifies, a1 holds a white man, and the bishop on h3 is off the line. A key line
    // is a single file letter from a to h. The two ends of a key diagonal must lie on one
    // diagonal, which a1 and b3 do not.
    const TCase cases[] = {
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L""}}, nullptr},
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L"b2"}}, nullptr},
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L"a1"}},
         L"Improper field (Black figure not let leave main diagonal)"},
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L"h3"}},
         L"Improper field (Black figure not let leave main diagonal)"},
        {res::HD_KEY_LINE, {{res::HD_KEY_LINE_FILE, L"h"}}, nullptr},
        {res::HD_KEY_LINE, {{res::HD_KEY_LINE_FILE, L"i"}}, L"Invalid field Key line"},
        {res::HD_KEY_LINE, {{res::HD_KEY_LINE_FILE, L"ab"}}, L"Invalid field Key line"},
        {res::HD_KEY_DIAGONAL, {{res::HD_KEY_DIAGONAL_FIRST, L"a1"}, {res::HD_KEY_DIAGONAL_SECOND, L"h8"}}, nullptr},
        {res::HD_KEY_DIAGONAL, {{res::HD_KEY_DIAGONAL_FIRST, L"a1"}, {res::HD_KEY_DIAGONAL_SECOND, L"b3"}},
         L"Invalid field Key diagonal"},
    };
    const DWORD mask = position->m_dwSpecialHeuristics;
    for (const auto& c : cases) {
        position->m_dwSpecialHeuristics = mask; // a failed check leaves what it had written
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(c.check, true);
        for (const auto& [id, text] : c.fields)
            dialog->Field(id)->SetValue(text);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.message == nullptr) << c.check;
        if (c.message) {
            EXPECT_EQ(messages.at(0), c.message);
        }
    }
    // The last passing values of each kind were stored.
    dialog->FillHeuristicsDialog();
    // The three heuristics are set together once more, because the loop above took its bits back
    // before each case.
    SetCheck(res::HD_MAIN_DIAGONAL, true);
    dialog->Field(res::HD_MAIN_DIAGONAL_SQUARE)->SetValue(L"b2");
    SetCheck(res::HD_KEY_LINE, true);
    dialog->Field(res::HD_KEY_LINE_FILE)->SetValue(L"h");
    SetCheck(res::HD_KEY_DIAGONAL, true);
    dialog->Field(res::HD_KEY_DIAGONAL_FIRST)->SetValue(L"a1");
    dialog->Field(res::HD_KEY_DIAGONAL_SECOND)->SetValue(L"h8");
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    // Square 9 is b2, 1 * 8 + 1. The key line and the key diagonal are kept in the problem, not in
    // the search context as this square is.
    EXPECT_EQ(context->m_heuristicParams.MainDiagonalSquare(), 9);
    EXPECT_EQ(problem->m_byKeyLineFile, 7);
    // The two ends share one 16-bit value: the first square in the low byte, here 0 for a1, and
    // the second in the high byte, 63 for h8.
    EXPECT_EQ(static_cast<std::uint16_t>(problem->m_shKeyDiagonal), 0 | (63 << 8));
    // And shown again at the next opening.
    dialog->FillHeuristicsDialog();
    EXPECT_EQ(dialog->Field(res::HD_MAIN_DIAGONAL_SQUARE)->GetValue(), L"b2");
    // A file letter typed in lower case comes back as a capital, while the squares beside it come
    // back in lower case.
    EXPECT_EQ(dialog->Field(res::HD_KEY_LINE_FILE)->GetValue(), L"H");
    EXPECT_EQ(dialog->Field(res::HD_KEY_DIAGONAL_SECOND)->GetValue(), L"h8");
}

TEST_F(HeuristicsDialogTest, OkWithoutChangesKeepsEverySetting)
{
    // Each setting gets a chosen value before the dialog is filled. A control that failed to show
    // its setting would write something else back when the untouched choice is applied.
    context->m_heuristicParams.SetBandCaptureCount(2);
    context->m_heuristicParams.SetBandDeferMoves(3);
    context->m_heuristicParams.SetPromotedStrict(1);
    context->m_forcedMateState.SetVerifyHeuristicsSource(1);
    context->m_solveFlags.SetHeuristicsFallback(1);
    position->m_dwSpecialHeuristics |= SH_DONTLETPROMOTEDFIGUREMOVE;
    dialog->FillHeuristicsDialog();
    const DWORD mask = position->m_dwSpecialHeuristics;
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(position->m_dwSpecialHeuristics, mask);
    EXPECT_EQ(context->m_heuristicParams.BandCaptureCount(), 2);
    EXPECT_EQ(context->m_heuristicParams.BandDeferMoves(), 3);
    EXPECT_EQ(context->m_heuristicParams.PromotedStrict(), 1);
    EXPECT_EQ(context->m_forcedMateState.VerifyHeuristicsSource(), 1);
    EXPECT_EQ(context->m_solveFlags.HeuristicsFallback(), 1);
    // These two flags were not set by the test. They are 1 from the start in a new context and
    // have to survive as well.
    EXPECT_EQ(context->m_solveFlags.AllowSecondPass(), 1);
    EXPECT_EQ(context->m_solveFlags.RelaxHeuristics(), 1);
}

TEST_F(HeuristicsDialogTest, BandRelaxationCounts)
{
    struct TCase {
        const wchar_t* captures;
        const wchar_t* defer;
        bool advancedPawn;
        const wchar_t* message; // null: passes
    };
    // Both counts must be numbers, so an empty field is refused just as letters are. A deferral
    // needs something to be deferred: 3 moves pass with the advanced pawn box ticked or with 2
    // captures, and are refused with neither.
    const TCase cases[] = {
        {L"0", L"0", false, nullptr},
        {L"", L"0", false, L"Invalid number of figures to capture for relaxation of band heuristics"},
        {L"abc", L"0", false, L"Invalid number of figures to capture for relaxation of band heuristics"},
        {L"0", L"x", false, L"Invalid number of moves to defer"},
        {L"0", L"3", false, L"Defer check is meaningful only when 'on advanced pawn' or 'on figure captured' selected."},
        {L"0", L"3", true, nullptr},
        {L"2", L"3", false, nullptr},
    };
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetField(res::HD_BAND_CAPTURES, c.captures);
        SetField(res::HD_BAND_DEFER, c.defer);
        SetCheck(res::HD_BAND_ADVANCED_PAWN, c.advancedPawn);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.message == nullptr) << c.captures << " " << c.defer;
        if (c.message) {
            EXPECT_EQ(messages.at(0), c.message);
        }
    }
    // The last case passes with 2 and 3, so these are its values.
    EXPECT_EQ(context->m_heuristicParams.BandCaptureCount(), 2);
    EXPECT_EQ(context->m_heuristicParams.BandDeferMoves(), 3);
}

TEST_F(HeuristicsDialogTest, PromotedAndUnblockFigures)
{
    // Black men: a8 rook, e8 king, h3 bishop, b2 pawn, h1 knight; a1 is White's.
    struct TCase {
        std::vector<const wchar_t*> fields;
        const wchar_t* message;
    };
    // The first field may not be left empty while the heuristic is ticked, even if the second is
    // filled. A gap further on is allowed. The figure must be black, which rules out the rook on
    // a1.
    const TCase cases[] = {
        {{L"", L"h3"}, L"Invalid piece (Figure not let unblock #1)"},
        {{L"a1"}, L"Improper field: Figure not let unblock #1"},
        {{L"h3", L"", L"b2"}, nullptr},
    };
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(res::HD_UNBLOCK, true);
        // The fields have consecutive ids, so the position in the list gives the id. Fields past
        // the end of the list keep what the fill put there.
        for (std::size_t k = 0; k < c.fields.size(); ++k)
            SetField(res::HD_UNBLOCK_FIRST_SQUARE + static_cast<int>(k), c.fields[k]);
        SetCheck(res::HD_PROMOTED, true);
        dialog->Radio(res::HD_PROMOTED_ANY)->SetValue(true);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(messages.at(0), c.message);
        }
    }
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_DONTLETPROMOTEDFIGUREMOVE);
    // The two promoted-piece choices have separate bits, so choosing any figure must not leave the
    // queen's bit set.
    EXPECT_FALSE(position->m_dwSpecialHeuristics & SH_DONTLETPROMOTEDQUEENMOVE);
    // The gap between h3 and b2 is closed in storage: two squares follow each other, 23 and 9, and
    // 0xFF ends the list.
    ASSERT_EQ(context->m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(context->m_unblockState.BlockingFigureSquares()[0], 23); // h3
    EXPECT_EQ(context->m_unblockState.BlockingFigureSquares()[1], 9);  // b2
    EXPECT_EQ(context->m_unblockState.BlockingFigureSquares()[2], 0xFF);
    // The position has its own copy of the squares, which must agree with the one in the context.
    EXPECT_EQ(position->m_aBlockingFigureSquares[1], 9);
    EXPECT_EQ(context->m_unblockState.UnblockPawnsAllowed(), 1); // b2 holds a black pawn
    EXPECT_EQ(context->m_unblockState.UnblockListAtRoot(), 1);
    // Shown again in the fields at the next opening.
    dialog->FillHeuristicsDialog();
    // Typed into the third field, b2 returns in the second, since the gap was not stored.
    EXPECT_EQ(dialog->Field(res::HD_UNBLOCK_FIRST_SQUARE + 1)->GetValue(), L"b2");
    EXPECT_TRUE(dialog->Radio(res::HD_PROMOTED_ANY)->GetValue());
}

// A black pawn marked as unable to advance straight is a pawn among the men
// not let unblock: listing it allows pawns to unblock, listing only the bishop
// does not.
TEST_F(HeuristicsDialogTest, MarkedPawnAmongUnblockFigures)
{
    const struct {
        const wchar_t* field;
        BYTE allowed;
    } cases[] = {
        {L"b2", 1},
        {L"h3", 0},
    };
    ASSERT_EQ(position->m_aBoard[9], BLACK_PAWN);
    // The mark is an extra bit on top of the piece code. A plain comparison of the square with a
    // black pawn would miss it, and this test guards against that in the pawn check.
    position->m_aBoard[9] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(res::HD_UNBLOCK, true);
        SetField(res::HD_UNBLOCK_FIRST_SQUARE, c.field);
        EXPECT_TRUE(dialog->ApplyHeuristicsDialog()) << c.field;
        EXPECT_EQ(context->m_unblockState.UnblockPawnsAllowed(), c.allowed) << c.field;
    }
    // The mark is taken off again, so that the position holds a plain pawn as it was loaded.
    position->m_aBoard[9] = BLACK_PAWN;
}

TEST_F(HeuristicsDialogTest, KeyWhiteFigureNeedsAPinnedMan)
{
    struct TCase {
        std::int32_t problem;
        const wchar_t* square;
        const wchar_t* message;
    };
    // The square must hold a white man that can pin along a line: f1 is the king's and e4 is
    // empty. On e1 stands a rook that looks up the file to the king on e8, and the man between
    // them must be one that is truly held there. A bishop cannot move along a file, but a rook
    // can.
    const TCase cases[] = {
        {8, L"e1", nullptr}, // rook e1, king e8, bishop e5 between them
        {8, L"f1", L"Invalid key white figure"},
        {8, L"e4", L"Invalid key white figure"},
        {9, L"e1", L"Invalid key white figure (pinned piece not found)"}, // a rook is no pin on a file
    };
    for (const auto& c : cases) {
        // Reopening for each case also brings a new context, so a square stored by an accepted
        // case cannot hide a failure in a later one.
        ReopenOn(c.problem);
        messages.clear();
        SetCheck(res::HD_KEY_WHITE_FIGURE, true);
        SetField(res::HD_KEY_WHITE_FIGURE_SQUARE, c.square);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.message == nullptr) << c.square;
        if (c.message) {
            EXPECT_EQ(messages.at(0), c.message);
            continue;
        }
        EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_KEYWHITEFIGURE);
        // The rook's square e1 is 4, and the pinned bishop's e5 is 4 * 8 + 4 = 36. The dialog
        // finds the pinned man by itself from the one square typed in.
        EXPECT_EQ(context->m_heuristicParams.KeyFigureSquare(), 4);
        EXPECT_EQ(context->m_heuristicParams.KeyFigurePinnedSquare(), 36); // e5
        EXPECT_EQ(context->m_heuristicParams.KeyFigureIsRook(), 1);
        dialog->FillHeuristicsDialog();
        EXPECT_EQ(dialog->Field(res::HD_KEY_WHITE_FIGURE_SQUARE)->GetValue(), L"E1");
    }
}

TEST_F(HeuristicsDialogTest, SeaSnakeSquaresAndMoves)
{
    std::vector<TMove> moves;
    EXPECT_EQ(dialog->ReadSeaSnakeAfterMoves(moves), kNoMovesGiven);
    // Both moves are White's from the same position, so they are alternatives and not a line of
    // play. The two blanks between them count as one separator.
    SetField(res::HD_SEA_SNAKE_AFTER, L"Nb6-d7  Kf6-g5");
    EXPECT_EQ(dialog->ReadSeaSnakeAfterMoves(moves), 2);
    moves.clear();
    SetField(res::HD_SEA_SNAKE_AFTER, L"Nb6-d7 Kf6-f5"); // f5 is the bishop's
    EXPECT_EQ(dialog->ReadSeaSnakeAfterMoves(moves), kBadMoveGiven);
    // The text of the message is compared as it stands, including its closing quotation mark.
    EXPECT_EQ(messages.at(0), L"Invalid move: \nSea snake: Only after\"");
    // Only spaces separate the moves and are trimmed: a tab is a word, and no move.
    messages.clear();
    moves.clear();
    SetField(res::HD_SEA_SNAKE_AFTER, L"Nb6-d7 \t");
    EXPECT_EQ(dialog->ReadSeaSnakeAfterMoves(moves), kBadMoveGiven);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Invalid move: \nSea snake: Only after\""});

    messages.clear();
    SetCheck(res::HD_SEA_SNAKE, true);
    SetField(res::HD_SEA_SNAKE_APPROACH, L"e4");
    SetField(res::HD_SEA_SNAKE_PENDULUM1, L"a2");
    SetField(res::HD_SEA_SNAKE_PENDULUM2, L"a3");
    SetField(res::HD_SEA_SNAKE_AFTER, L"Nb6-d7  Kf6-g5");
    // Forced mate is among the settings of SetUp, so its box is ticked without the test touching
    // it. The refusal comes after the squares were written, which the check on the approach square
    // below confirms.
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog()); // FindForcedMate is still checked
    EXPECT_EQ(messages.at(0), L"FindForcedMate cannot be used together with SeaSnake.");
    EXPECT_EQ(context->m_seaSnakeState.SeaSnake().m_ucApproachSquare, 28); // stored before the refusal
    SetCheck(res::HD_FIND_FORCED_MATE, false);
    messages.clear();
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(problem->SeaSnakeFirstMoves().size(), 2u);
    // The turn-back field was left empty and is stored as 255. The pendulum squares a2 and a3 are
    // 8 and 16.
    EXPECT_EQ(context->m_seaSnakeState.SeaSnake().m_ucTurnBackSquare, 255);
    EXPECT_EQ(context->m_seaSnakeState.SeaSnake().m_ucPendulumSquare1, 8);
    EXPECT_EQ(context->m_seaSnakeState.SeaSnake().m_ucPendulumSquare2, 16);
    // The first OK found the set empty and took the bit from the box; from then on the set is
    // given and the bit keeps what it was even when the box is cleared.
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_SEASNAKE);
    EXPECT_EQ(context->m_seaSnakeState.SeaSnakeRequested(), 1);
    SetCheck(res::HD_SEA_SNAKE, false);
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_SEASNAKE);
    // The request flag follows the box even where the heuristic bit does not, so after clearing
    // the box the two differ.
    EXPECT_EQ(context->m_seaSnakeState.SeaSnakeRequested(), 0);
}

TEST_F(HeuristicsDialogTest, ASeaSnakeWithoutFirstMovesAppliesFromTheRoot)
{
    struct TCase {
        const wchar_t* after;
        BYTE fromRoot;
    };
    // Naming a first move makes the snake wait for it and the analysis flag is 0. With the field
    // empty the flag is 1, and the snake applies from the root.
    for (const TCase c : {TCase{L"Nb6-d7", 0}, TCase{L"", 1}}) {
        ReopenOn(7);
        SetCheck(res::HD_FIND_FORCED_MATE, false);
        SetCheck(res::HD_SEA_SNAKE, true);
        SetField(res::HD_SEA_SNAKE_APPROACH, L"e4");
        SetField(res::HD_SEA_SNAKE_PENDULUM1, L"a2");
        SetField(res::HD_SEA_SNAKE_PENDULUM2, L"a3");
        SetField(res::HD_SEA_SNAKE_AFTER, c.after);
        // The first moves belong to the problem and not to the dialog or the context, so reopening
        // does not remove them. Without this the second case would still see the knight move of
        // the first.
        problem->SeaSnakeFirstMoves().clear();
        ASSERT_TRUE(dialog->ApplyHeuristicsDialog()) << (messages.empty() ? "" : WideToNarrow(messages.back()));
        EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_SEASNAKE);
        EXPECT_EQ(context->m_seaSnakeState.SeaSnakeAnalysis(), c.fromRoot) << WideToNarrow(c.after);
    }
}

TEST_F(HeuristicsDialogTest, ZugzwangMovesBuildTheMapOnlyWhenChanged)
{
    SetCheck(res::HD_ZUGZWANG, true);
    // An unreadable move refuses the choice before anything is stored, hence the empty map
    // afterwards.
    SetField(res::HD_ZUGZWANG_MOVES, L"Zz9-e4");
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(messages.at(0), L"Invalid move for SH_ZUGZWANG");
    EXPECT_TRUE(problem->Analysis().positionMap->empty());
    // Only spaces separate the moves: a tab is a word, and no move.
    messages.clear();
    SetField(res::HD_ZUGZWANG_MOVES, L"Nb6-d7 \t");
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Invalid move for SH_ZUGZWANG"});
    EXPECT_TRUE(problem->Analysis().positionMap->empty());

    SetField(res::HD_ZUGZWANG_MOVES, L"Nb6-d7");
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_ZUGZWANG);
    ASSERT_EQ(problem->Analysis().positionMap->size(), 1u);
    // The map is keyed by position, and the one entry holds the position after the typed move
    // together with its evaluation bytes.
    auto& entry = problem->Analysis().positionMap->begin()->second;
    TChessboard after;
    // The entry keeps the board as raw bytes, so they are copied over a board object to read the
    // squares. The cast to void pointer tells the compiler that writing over the object is meant.
    std::memcpy(static_cast<void*>(&after), entry.position.data(), sizeof after);
    // The squares are d7 = 6 * 8 + 3 = 51 and b6 = 5 * 8 + 1 = 41, so the stored position is the
    // one after the knight has moved.
    EXPECT_EQ(after.m_aBoard[51], WHITE_KNIGHT); // d7
    EXPECT_EQ(after.m_aBoard[41], PIECE_EMPTY);  // b6
    // The mark is a value the test plants itself. It survives as long as the entry is kept and is
    // lost when the map is built again, so it tells the two apart.
    entry.evaluation[23] = 0x5A;                 // marks the stored entry

    dialog->FillHeuristicsDialog();
    EXPECT_EQ(dialog->Field(res::HD_ZUGZWANG_MOVES)->GetValue(), L"Nb6-d7");
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(problem->Analysis().positionMap->begin()->second.evaluation[23], 0x5A); // unchanged text keeps it
    // The blank at the end changes the text and not the move. The dialog compares texts, so even
    // this rebuilds the map and discards the evaluation.
    SetField(res::HD_ZUGZWANG_MOVES, L"Nb6-d7 ");
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_NE(problem->Analysis().positionMap->begin()->second.evaluation[23], 0x5A); // any change rebuilds
}

TEST_F(HeuristicsDialogTest, PassOptionsAndFindForcedMateVerification)
{
    struct TCase {
        int verifyRadio;
        signed char verify;
        BYTE preliminary;
    };
    // Both partial choices store -1 for the verification. The preliminary flag is what separates
    // them, and without it the second fill could not check the right button.
    const TCase cases[] = {{res::HD_VERIFY_YES, 1, 0},
                           {res::HD_VERIFY_NO, 0, 0},
                           {res::HD_VERIFY_PARTIAL, -1, 0},
                           {res::HD_VERIFY_PARTIAL_EDGE, -1, 1}};
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        dialog->Radio(c.verifyRadio)->SetValue(true);
        ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
        EXPECT_EQ(context->m_forcedMateState.VerifyHeuristicsSource(), c.verify);
        EXPECT_EQ(context->m_forcedMateState.PreliminaryForcedMate(), c.preliminary);
        dialog->FillHeuristicsDialog();
        EXPECT_TRUE(dialog->Radio(c.verifyRadio)->GetValue());
    }
    dialog->FillHeuristicsDialog();
    messages.clear();
    // With relaxation off, the count of 1 for the forced mate runs has no effect. The dialog says
    // so in a note and still accepts the choice.
    SetCheck(res::HD_RELAX, false);
    SetCheck(res::HD_FALLBACK, true);
    SetCheck(res::HD_PASS2, false);
    SetCheck(res::HD_FFM_ADD_CAPTURES, true);
    SetField(res::HD_FFM_RELAXATIONS, L"1");
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog()); // the note does not refuse the choice
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Note: relaxation of heuristics is off, so setting for FFM (1 "
                                                  L"time(s)) will be ignored"});
    EXPECT_EQ(context->m_solveFlags.RelaxHeuristics(), 0);
    EXPECT_EQ(context->m_solveFlags.HeuristicsFallback(), 1);
    EXPECT_EQ(context->m_solveFlags.AllowSecondPass(), 0);
    EXPECT_EQ(context->m_forcedMateState.ForcedMateKingZoneCaptures(), 1) << "the generators read the ticked box";
    // The level was not changed here, so the first level is still 5 from SetUp.
    EXPECT_EQ(context->m_forcedMateState.ForcedMateFirstLevel(), 5);
    // The box shows the flag the generators read, whoever set it.
    context->m_forcedMateState.SetForcedMateKingZoneCaptures(false);
    dialog->FillHeuristicsDialog();
    EXPECT_FALSE(dialog->Check(res::HD_FFM_ADD_CAPTURES)->GetValue());
    context->m_forcedMateState.AddForcedMateKingZoneCaptures();
    dialog->FillHeuristicsDialog();
    EXPECT_TRUE(dialog->Check(res::HD_FFM_ADD_CAPTURES)->GetValue()) << "the automatic choice's captures";
}

// A search that nobody has set up yet relaxes its heuristics, falls back to
// stricter ones and runs the pass without them: the three boxes open ticked,
// and unticking the fallback with the mouse reaches the search at OK.
TEST_F(HeuristicsDialogTest, AFreshSearchOpensWithThePassOptionsTicked)
{
    // SetUp does not touch the pass flags, so the ticks come from the values a new search context
    // starts with.
    EXPECT_TRUE(dialog->Check(res::HD_RELAX)->GetValue());
    EXPECT_TRUE(dialog->Check(res::HD_FALLBACK)->GetValue());
    EXPECT_TRUE(dialog->Check(res::HD_PASS2)->GetValue());
    dialog->Show();
    dialog->Raise();
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    wxUIActionSimulator simulator;
    ASSERT_TRUE(ClickInto(simulator, dialog->Check(res::HD_FALLBACK)));
    ASSERT_TRUE(PumpUntil([this] { return !dialog->Check(res::HD_FALLBACK)->GetValue(); })) << "the click unticks it";
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    ClickInto(simulator, ok);
    // The dialog was opened with Show and not as a modal one, so its end is seen from its
    // disappearing. The return code is read after that.
    ASSERT_TRUE(PumpUntil([this] { return !dialog->IsShown(); })) << "OK closes the dialog";
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
    EXPECT_EQ(context->m_solveFlags.HeuristicsFallback(), 0);
    EXPECT_EQ(context->m_solveFlags.KingMoveSpecialCaseEnabled(), 0) << "the king-move special case goes with it";
    EXPECT_EQ(context->m_solveFlags.RelaxHeuristics(), 1);
    EXPECT_EQ(context->m_solveFlags.AllowSecondPass(), 1);
    // Filling again reads the flag back from the context and shows that the click was stored and
    // not just drawn.
    dialog->FillHeuristicsDialog();
    EXPECT_FALSE(dialog->Check(res::HD_FALLBACK)->GetValue());
}

TEST_F(HeuristicsDialogTest, ShowListsThePassesAndKeepsTheDialogOpen)
{
    // These are the two heuristics SetUp turned on. With both off there is nothing to list, and
    // the button answers with a message in place of the passes.
    for (int id : {res::HD_DONT_LET_KING_MOVE, res::HD_FIND_FORCED_MATE})
        SetCheck(id, false);
    Press(res::HD_SHOW);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"No heuristics selected."});
    EXPECT_EQ(dialog->GetReturnCode(), 0);

    messages.clear();
    SetCheck(res::HD_KING_ON_EDGE, true);
    // The method returns the same text that it puts in the message box, so the test can compare
    // the two. The dialog must still have return code 0 after that.
    const std::wstring text = dialog->ShowHeuristicPasses();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], text);
    // Searching backwards from position 0 can match at the start alone, so this is a test of how
    // the text begins.
    EXPECT_EQ(text.rfind(L"Pass 1: SH_KEEPKINGONTHEEDGE", 0), 0u) << text;
    EXPECT_EQ(text.find(L"time-dependent"), std::wstring::npos);
    EXPECT_EQ(dialog->GetReturnCode(), 0);
}

TEST_F(HeuristicsDialogTest, EveryHelpTextSitsOnItsControl)
{
    std::size_t count = 0;
    for (int id : {1010, 1015, 1020, 1030, 1031, 1041, 1040, 1211, 1050, 1060, 1070, 1080, 1090, 1100, 1110, 1120, 1139,
                   1178, 1180, 1170, 1174, 1210, 1190, 1300, 1320, 1370, 1350, 1360, 1600, 1622, 1623, 1631, 1608, 1610,
                   1609, 1255, 1407, 1452, 1445}) {
        wxWindow* control = dialog->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->GetToolTipText().empty()) << id;
        ++count;
    }
    EXPECT_EQ(count, 39u);
    // These two controls share one help text, so a change to one has to reach the other.
    EXPECT_EQ(dialog->FindWindow(1300)->GetToolTipText(), dialog->FindWindow(1320)->GetToolTipText());
    EXPECT_TRUE(dialog->FindWindow(1608)->GetToolTipText().StartsWith(L"Heuristics dialog window displays"));
}

// The four sea-snake square fields do not scroll: typed characters that would
// not show within the field are refused; a square's name always fits. The
// moves field after them scrolls and takes whatever is typed.
TEST_F(HeuristicsDialogTest, TheSeaSnakeSquareFieldsRefuseWhatWouldNotShowWithinThem)
{
    dialog->Show();
    dialog->Raise();
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    // Each refusal beeps; what is taken does not.
    int beeps = 0;
    // The signal replaces the real beep with a counter. It captures a local by reference, so the
    // guard below takes it away on leaving the test, even when a failed assertion returns early.
    SetRefusedInputSignal([&beeps] { ++beeps; });
    struct TBeepBack {
        ~TBeepBack() { SetRefusedInputSignal({}); }
    } beepBack;
    wxUIActionSimulator simulator;
    for (int id : {res::HD_SEA_SNAKE_APPROACH, res::HD_SEA_SNAKE_TURN_BACK, res::HD_SEA_SNAKE_PENDULUM1,
                   res::HD_SEA_SNAKE_PENDULUM2}) {
        wxTextCtrl* field = dialog->Field(id);
        field->ChangeValue(L"");
        ASSERT_TRUE(ClickInto(simulator, field)) << id;
        beeps = 0;
        TypeText(simulator, "e4e4e4e4");
        // How many characters fit depends on the font, so the test asks for at least the two of a
        // square's name and fewer than the eight typed.
        const std::wstring typed = field->GetValue().ToStdWstring();
        EXPECT_EQ(typed.substr(0, 2), L"e4") << id << ": " << wxString(typed);
        EXPECT_LT(typed.size(), 8u) << id << ": " << wxString(typed);
        // Each refused key beeps once: if five characters were taken, three beeps are due.
        EXPECT_EQ(beeps, static_cast<int>(8 - typed.size())) << id;
        // Taking characters away and typing again works within the width.
        beeps = 0;
        // The caret goes to the end and one character is removed, which makes room for the digit
        // typed next. The field must judge by the text it would then hold and not refuse because
        // it was full before.
        simulator.Char(WXK_END);
        simulator.Char(WXK_BACK);
        TypeText(simulator, "5");
        EXPECT_EQ(field->GetValue().ToStdWstring(), typed.substr(0, typed.size() - 1) + L"5") << id;
        EXPECT_EQ(beeps, 0) << id;
    }
    // A paste keeps of its text what shows within the field, and beeps when it leaves some out.
    const auto paste = [&](const wchar_t* text) {
        // The clipboard has to be open while data is put on it, and it takes ownership of the data
        // object, so the test does not delete it. An assertion that fails in here leaves the
        // lambda and not the test.
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        wxTextCtrl* field = dialog->Field(res::HD_SEA_SNAKE_APPROACH);
        field->ChangeValue(L"");
        ASSERT_TRUE(ClickInto(simulator, field));
        beeps = 0;
        simulator.Char('v', wxMOD_CONTROL);
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    };
    paste(L"h8h8h8h8");
    const std::wstring pasted = dialog->Field(res::HD_SEA_SNAKE_APPROACH)->GetValue().ToStdWstring();
    EXPECT_EQ(pasted.substr(0, 2), L"h8") << wxString(pasted);
    EXPECT_LT(pasted.size(), 8u) << wxString(pasted);
    // A shortened paste gives one beep in all, unlike typing, where each refused character has its
    // own.
    EXPECT_EQ(beeps, 1);
    paste(L"h8");
    EXPECT_EQ(dialog->Field(res::HD_SEA_SNAKE_APPROACH)->GetValue(), L"h8");
    EXPECT_EQ(beeps, 0);
    wxTextCtrl* moves = dialog->Field(res::HD_SEA_SNAKE_AFTER);
    moves->ChangeValue(L"");
    ASSERT_TRUE(ClickInto(simulator, moves));
    // Thirteen characters go in without a refusal, more than any of the square fields above may
    // hold.
    TypeText(simulator, "Nb6-d7 Kf6-g5");
    EXPECT_EQ(moves->GetValue(), L"Nb6-d7 Kf6-g5");
    support::SaveScreenshot(dialog, "heuristics_dialog_sea_snake_fields");
    dialog->Hide();
}

// The help of the relaxation count's field is made anew, as at the start,
// whenever the field loses the focus.
TEST_F(HeuristicsDialogTest, TheRelaxationCountsHelpIsMadeAnewWhenItsFieldLosesTheFocus)
{
    dialog->Show();
    dialog->Raise();
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    wxWindow* relaxations = dialog->FindWindow(res::HD_FFM_RELAXATIONS);
    ASSERT_NE(relaxations, nullptr);
    // Kept as the text to compare with once the help has been replaced.
    const wxString help = relaxations->GetToolTipText();
    ASSERT_TRUE(help.StartsWith(L"Use this field to instruct the engine how many FindForcedMate runs"));
    wxUIActionSimulator simulator;
    ASSERT_TRUE(ClickInto(simulator, relaxations));
    TypeText(simulator, "1");
    // A mark on the help as it stands: it goes once the help is made anew.
    relaxations->GetToolTip()->SetTip(L"marked");
    // Clicking another field takes the focus away from the count's field, and that is the event
    // which restores the help.
    ASSERT_TRUE(ClickInto(simulator, dialog->Field(res::HD_SEA_SNAKE_AFTER)));
    EXPECT_EQ(relaxations->GetToolTipText(), help);
    // Another control's help stays as it was.
    dialog->FindWindow(res::HD_RELAX)->GetToolTip()->SetTip(L"marked");
    // The focus goes in and out once more, this time with a mark on the relax box. The mark has to
    // stay, which shows that the rebuilding concerns the count's field alone.
    ASSERT_TRUE(ClickInto(simulator, relaxations));
    ASSERT_TRUE(ClickInto(simulator, dialog->Field(res::HD_SEA_SNAKE_AFTER)));
    EXPECT_EQ(dialog->FindWindow(res::HD_RELAX)->GetToolTipText(), L"marked");
    EXPECT_EQ(relaxations->GetToolTipText(), help);
    dialog->Hide();
}

TEST_F(HeuristicsDialogTest, MessagesFollowTheLanguageWhileControlNamesStayEnglish)
{
    struct TCase {
        std::int32_t language;
        const wchar_t* message;
    };
    // Language 0 is Polish, 2 is Ukrainian and 1 is English. The sentence is translated, but the
    // name of the field inside it stays the same, so that it matches the label in the dialog.
    const TCase cases[] = {{0, L"Niepoprawne pole Key line"}, {2, L"Неправильне поле Key line"},
                           {1, L"Invalid field Key line"}};
    for (const auto& c : cases) {
        // The language is shared by the whole program and is read when the message is made, so the
        // open dialog need not be built again. The line after the loop returns to English for
        // other tests.
        SetLanguageId(c.language);
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(res::HD_KEY_LINE, true);
        SetField(res::HD_KEY_LINE_FILE, L"x");
        EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
        EXPECT_EQ(messages.at(0), c.message);
    }
    SetLanguageId(1);
}

TEST_F(HeuristicsDialogTest, TheWiderChoiceIsThePositionsAlone)
{
    // Combines heuristics that need squares, moves or a radio button besides their tick. All of
    // them have to pass their checks in one go, as a single refusal would keep the dialog open.
    SetCheck(res::HD_UNBLOCK, true);
    SetField(res::HD_UNBLOCK_FIRST_SQUARE, L"h3");
    SetField(res::HD_UNBLOCK_FIRST_SQUARE + 1, L"b2");
    SetCheck(res::HD_PROMOTED, true);
    dialog->Radio(res::HD_PROMOTED_QUEEN)->SetValue(true);
    SetCheck(res::HD_MAIN_DIAGONAL, true);
    SetField(res::HD_MAIN_DIAGONAL_SQUARE, L"b2");
    SetCheck(res::HD_KEY_LINE, true);
    SetField(res::HD_KEY_LINE_FILE, L"c");
    SetCheck(res::HD_ZUGZWANG, true);
    SetField(res::HD_ZUGZWANG_MOVES, L"Nb6-d7");
    Press(wxID_OK);
    ASSERT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
    // Testing bit by bit names the missing heuristic on failure. The conversions give the list one
    // element type.
    for (DWORD bit : {DWORD{SH_DONTLETFIGUREUNBLOCK}, DWORD{SH_DONTLETPROMOTEDQUEENMOVE}, DWORD{SH_DONTLEAVEMAINDIAGONAL},
                      DWORD{SH_KEYLINE}, DWORD{SH_ZUGZWANG}})
        EXPECT_NE(position->m_dwSpecialHeuristics & bit, 0u) << bit;
    EXPECT_TRUE(problem->m_heuristicOptions.empty());
}

TEST_F(HeuristicsDialogTest, TheQuickModeLineTellsWhoDecidedTheMode)
{
    struct TCase {
        BYTE fullSearch;
        bool quickMode;
        const wchar_t* text;
    };
    // The first value is the problem's full search flag, the second the user's setting. If the
    // setting is on and the problem still searches in full, the line says that the engine decided
    // so; if the setting is off, that is given as the reason.
    const TCase cases[] = {{0, true, L"Quick Mode implicit heuristics ON (see Options)"},
                           {1, true, L"Safe Mode forced by engine"},
                           {1, false, L"Safe Mode (Quick Mode heuristics is OFF)"}};
    // The setting belongs to the whole program, so it is put back at the end for the tests that
    // follow.
    const bool saved = Settings().quickMode;
    for (const auto& c : cases) {
        problem->m_bFullSearch = c.fullSearch;
        EditSettings().quickMode = c.quickMode;
        EXPECT_EQ(GetQuickModeStatusText(*position), c.text);
        dialog->FillHeuristicsDialog();
        EXPECT_EQ(dialog->FindWindow(res::HD_QUICK_MODE_TEXT)->GetLabel(), c.text);
    }
    EditSettings().quickMode = saved;
}

TEST_F(HeuristicsDialogTest, ASeaSnakeAfterSomeFirstMovesOpensCheckedWithItsMovesAndWithoutFindForcedMate)
{
    // The engine's detection left a set of first moves after which the snake applies.
    std::vector<TMove> moves;
    // The moves field is used here as a parser that turns text into a move for the problem's set.
    SetField(res::HD_SEA_SNAKE_AFTER, L"Nb6-d7");
    ASSERT_EQ(dialog->ReadSeaSnakeAfterMoves(moves), 1);
    problem->SeaSnakeFirstMoves().insert(moves.begin(), moves.end());
    TSeaSnakeDescriptor descriptor = context->m_seaSnakeState.SeaSnake();
    // Square 28 is e4, shown further down as a capital E4.
    descriptor.m_ucApproachSquare = 28;
    context->m_seaSnakeState.AcceptSeaSnakeDescriptor(descriptor);
    ASSERT_TRUE(position->m_dwSpecialHeuristics & SH_FINDFORCEDMATE);
    // The fill does more than show settings here: finding first moves for the snake, it takes the
    // forced mate bit out of the position and computes the parameter word again, because the two
    // heuristics exclude each other. The squares are then shown but cannot be edited.
    dialog->FillHeuristicsDialog();
    EXPECT_TRUE(dialog->Check(res::HD_SEA_SNAKE)->GetValue());
    EXPECT_EQ(dialog->Field(res::HD_SEA_SNAKE_AFTER)->GetValue(), L"Nb6-d7");
    EXPECT_EQ(dialog->Field(res::HD_SEA_SNAKE_APPROACH)->GetValue(), L"E4");
    EXPECT_FALSE(dialog->Field(res::HD_SEA_SNAKE_APPROACH)->IsEnabled());
    EXPECT_FALSE(dialog->Field(res::HD_SEA_SNAKE_TURN_BACK)->IsEnabled());
    EXPECT_FALSE(position->m_dwSpecialHeuristics & SH_FINDFORCEDMATE);
    EXPECT_EQ(position->m_dwHeurParams, ComputeHeurParams(*position));
}

TEST_F(HeuristicsDialogTest, TheFillDetectsTheSeaSnakeOnTheFirstMovesTheEngineHandedOver)
{
    // Black's bishop can only swing b1-c2 while White's king walks up: a Sea snake.
    ReopenOn(10);
    // Opened without first moves the dialog has no list to try, so the box stays clear. This is
    // the comparison for the second opening below.
    EXPECT_FALSE(dialog->Check(res::HD_SEA_SNAKE)->GetValue()) << "no first moves, nothing to detect on";
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(*position, moves);
    ASSERT_GT(count, 0);
    // The legal white moves are handed over as the engine would do it. They were copied into a
    // vector, so they outlast the position object they were generated from.
    ReopenOn(10, std::vector<TMove>(moves, moves + count));
    EXPECT_TRUE(dialog->Check(res::HD_SEA_SNAKE)->GetValue());
    EXPECT_FALSE(problem->SeaSnakeFirstMoves().empty());
    EXPECT_FALSE(dialog->Field(res::HD_SEA_SNAKE_AFTER)->GetValue().empty());
    EXPECT_FALSE(dialog->Field(res::HD_SEA_SNAKE_APPROACH)->IsEnabled());
}

TEST_F(HeuristicsDialogTest, ShowNumbersTheMovesAfterWhichTheDetectedSeaSnakeApplies)
{
    TMove moves[kMaxMoves];
    // The first opening serves to reach problem 10's position, from which the moves are generated.
    // The second opening receives them and detects the snake.
    ReopenOn(10);
    const BYTE count = GenerateLegalWhiteMoves(*position, moves);
    ReopenOn(10, std::vector<TMove>(moves, moves + count));
    ASSERT_FALSE(problem->SeaSnakeFirstMoves().empty());
    SetCheck(res::HD_SEA_SNAKE, false);
    SetCheck(res::HD_FIND_FORCED_MATE, false);
    SetCheck(res::HD_KING_ON_EDGE, true);
    // The fill has already detected the snake. Its moves and its bit are removed so that the
    // listing has to find the snake by itself, which the assertion after it confirms.
    problem->SeaSnakeFirstMoves().clear();
    position->m_dwSpecialHeuristics &= ~DWORD{SH_SEASNAKE};
    const std::wstring text = dialog->ShowHeuristicPasses();
    ASSERT_FALSE(problem->SeaSnakeFirstMoves().empty()) << WideToNarrow(text);
    const std::size_t after = text.find(L", SH_SEASNAKE(after ");
    ASSERT_NE(after, std::wstring::npos) << WideToNarrow(text);
    // The number 20 is the length of the text searched for above, so the cut begins right after it
    // and ends before the closing words.
    const std::wstring listed = text.substr(after + 20, text.find(L" only)") - after - 20);
    // "1. Ke1-d1 2. ...": numbered from 1, one blank between entries, on one line.
    EXPECT_EQ(listed.rfind(L"1. ", 0), 0u) << WideToNarrow(listed);
    EXPECT_EQ(listed.find(L'\n'), std::wstring::npos) << WideToNarrow(listed);
    // A second number can be expected where more than one move was found, so the check depends on
    // the size of the set.
    if (problem->SeaSnakeFirstMoves().size() > 1) {
        EXPECT_NE(listed.find(L" 2. "), std::wstring::npos) << WideToNarrow(listed);
    }
}

TEST_F(HeuristicsDialogTest, EveryLabelAndFieldShowsWholeInEachLanguage)
{
    const int language = CurrentLanguageId();
    for (int id : {0, 1, 2}) {
        SetLanguageId(id);
        // A new dialog is made after the switch, so that its labels and its layout come from the
        // language under test.
        dialog->Destroy();
        dialog = new THeuristicsDialog(nullptr, *position);
        dialog->Show();
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        support::SaveScreenshot(dialog, "heuristics_dialog_" + std::to_string(id));
        const wxSize size = dialog->GetSize();
        std::string clipped;
        // The clipped controls are gathered into one text, and a failure then names them together
        // with the dialog's size.
        for (const std::string& line : support::ClippedControls(dialog))
            clipped += line + "\n";
        EXPECT_TRUE(clipped.empty()) << "language " << id << ", dialog " << size.x << "x" << size.y << ":\n"
                                     << clipped;
        // It fits a 1024 x 768 screen: 580 dialog units of its font are 1015 pixels here.
        EXPECT_LE(size.x, 1024) << "language " << id;
        EXPECT_LE(size.y, 720) << "language " << id;
        dialog->Hide();
    }
    SetLanguageId(language);
}

// The sort indications open over the main window as they do from its own command, also when the heuristics
// dialog asks for them; Cancel there leaves the heuristics dialog open.
TEST_F(HeuristicsDialogTest, ItsSortIndicationsButtonOpensThemOwnedByTheMainWindow)
{
    auto* mainWindow = new wxFrame(nullptr, wxID_ANY, L"main");
    mainWindow->Show();
    SetMainWindowOwner(mainWindow);
    dialog->Show();
    wxWindow* owner = nullptr;
    bool bCancelled = false;
    // The sort dialog is modal, so the click does not return to the test until that dialog is
    // closed. This idle handler runs inside the modal loop, finds the dialog among the top-level
    // windows, notes its owner and presses Cancel.
    auto cancel = [&](wxIdleEvent& event) {
        event.Skip();
        // Without asking for more, idle events would stop once the program has nothing to do, and
        // the handler might not run when the modal dialog appears.
        event.RequestMore();
        if (bCancelled)
            return;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<TSortIndicationsDialog*>(window); shown && shown->IsModal()) {
                // Set before the event is sent, so that another idle event during the closing does
                // not press Cancel a second time.
                bCancelled = true;
                owner = shown->GetParent();
                wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                shown->ProcessWindowEvent(press);
                return;
            }
    };
    // The handler has to be in place before the click, since the modal loop may start as soon as
    // the click is processed.
    wxTheApp->Bind(wxEVT_IDLE, cancel);
    PumpUntil([&] { return dialog->IsShownOnScreen(); });
    wxWindow* button = dialog->FindWindow(res::HD_SORT_INDICATIONS);
    ASSERT_NE(button, nullptr);
    wxUIActionSimulator simulator;
    // Window coordinates are converted to the screen's for the simulator, and the short wait after
    // the move lets the button see the mouse before it is pressed.
    simulator.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    simulator.MouseClick();
    PumpUntil([&] { return bCancelled; }, std::chrono::seconds(10));
    // The handler refers to locals of this test, so it is taken off before they end. The owner is
    // also cleared before its frame is destroyed.
    wxTheApp->Unbind(wxEVT_IDLE, cancel);
    SetMainWindowOwner(nullptr);
    mainWindow->Destroy();
    EXPECT_TRUE(bCancelled);
    // Compares the two addresses without using the frame, which has already been told to go.
    EXPECT_EQ(owner, mainWindow);
    EXPECT_TRUE(dialog->IsShown());
}
