// Real key presses (through the X server's test extension) reach the main
// window's accelerators, its plain arrow keys and its inline editors, as a
// user's keyboard does.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/board_painter.h"
#include "app/clipboard_commands.h"
#include "app/displayed_problem.h"
#include "app/heuristics_dialog.h"
#include "app/progress_panel.h"
#include "app/solve_control.h"
#include "app/inline_editors.h"
#include "app/options_dialog.h"
#include "app/position_utilities.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/sort_indications_dialog.h"
#include "app/text_utils.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/sanitizer_build.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"

namespace {

constexpr const char* kTwoProblems =
    "UTF-8\n\n"
    "1 #2\n{\n\tDescription: First\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
    "2 #2\n{\n\tDescription: Second\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";

// Takes every menu command the window receives before the window runs it.
class TCommandRecorder : public wxEvtHandler {
public:
    TCommandRecorder() { Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ids.push_back(event.GetId()); }); }
    std::vector<int> ids;
};

int ModifiersOf(int acceleratorFlags)
{
    int modifiers = wxMOD_NONE;
    if (acceleratorFlags & wxACCEL_CTRL)
        modifiers |= wxMOD_CONTROL;
    if (acceleratorFlags & wxACCEL_SHIFT)
        modifiers |= wxMOD_SHIFT;
    if (acceleratorFlags & wxACCEL_ALT)
        modifiers |= wxMOD_ALT;
    return modifiers;
}

class KeyboardTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    KeyboardTest() : TOnPrivateDisplay("tq_keyboard") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetLanguageId(0);
        OpenShellOn(m_collection, "keys.cp");
        if (HasFatalFailure())
            return;
        m_frame->Raise();
        // Without a window manager the keyboard goes to the window under the pointer.
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
        Pump([] { return false; }, std::chrono::milliseconds(200));
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, std::chrono::milliseconds(100));
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        if (m_recording)
            m_frame->PopEventHandler();
        CloseShell(std::chrono::seconds(10));
        SetLanguageId(1);
    }

    void StartRecording()
    {
        m_frame->PushEventHandler(&m_recorder);
        m_recording = true;
    }

    // Presses the key and waits until the window has seen a command (or a
    // short while has passed); returns the commands seen.
    std::vector<int> Press(int key, int modifiers)
    {
        m_recorder.ids.clear();
        m_simulator.Char(key, modifiers);
        Pump([this] { return !m_recorder.ids.empty(); }, sanitizerbuild::Scaled(std::chrono::milliseconds(1500)));
        return m_recorder.ids;
    }

    wxUIActionSimulator m_simulator;
    TCommandRecorder m_recorder;
    bool m_recording = false;
    const char* m_collection = kTwoProblems;
};

TEST_F(KeyboardTest, EveryAcceleratorOfTheTableRunsItsCommandInEveryLanguage)
{
    StartRecording();
    for (int language : {res::CMD_LANGUAGE_POLISH, res::CMD_LANGUAGE_ENGLISH, res::CMD_LANGUAGE_UKRAINIAN}) {
        m_frame->RunCommand(language);
        for (const wxAcceleratorEntry& entry : res::MainAcceleratorEntries()) {
            const std::vector<int> seen = Press(entry.GetKeyCode(), ModifiersOf(entry.GetFlags()));
            ASSERT_EQ(seen.size(), 1u) << "language item " << language << ", key " << entry.GetKeyCode()
                                       << " with flags " << entry.GetFlags();
            EXPECT_EQ(seen.front(), entry.GetCommand())
                << "language item " << language << ", key " << entry.GetKeyCode() << " with flags "
                << entry.GetFlags();
        }
    }
}

// Ctrl+P is bound to no command, and the helpmate item of the problem-type menu has no
// action: neither changes the problem, the board, the status or the undo history, nor shows a box.
TEST_F(KeyboardTest, CtrlPAndTheHelpmateItemLeaveTheProblemAsItWas)
{
    StartRecording();
    EXPECT_TRUE(Press('P', wxMOD_CONTROL).empty());
    m_frame->PopEventHandler();
    m_recording = false;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    const std::vector<BYTE> board(std::begin(problem->GetStartPosition()->m_aBoard),
                                  std::end(problem->GetStartPosition()->m_aBoard));
    const auto type = problem->m_byType;
    const auto plies = problem->m_shPlies;
    const std::wstring status = SolveShared().status.Message();
    const std::size_t undoSteps = DisplayedProblem().changes.undo.size();
    m_simulator.Char('P', wxMOD_CONTROL);
    Pump([] { return false; }, std::chrono::milliseconds(300));
    m_frame->RunCommand(res::CMD_TYPE_HELPMATE);
    Pump([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(DisplayedProblem().currentProblem.load(), problem);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), shown);
    EXPECT_EQ(std::vector<BYTE>(std::begin(problem->GetStartPosition()->m_aBoard),
                                std::end(problem->GetStartPosition()->m_aBoard)),
              board);
    EXPECT_EQ(problem->m_byType, type);
    EXPECT_EQ(problem->m_shPlies, plies);
    EXPECT_EQ(SolveShared().status.Message(), status);
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), undoSteps);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(KeyboardTest, PlainArrowsStepThroughTheCollection)
{
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    m_simulator.Char(WXK_RIGHT);
    EXPECT_TRUE(Pump([] { return DisplayedProblem().currentProblemNumber.load() == 2; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
    m_simulator.Char(WXK_LEFT);
    EXPECT_TRUE(Pump([] { return DisplayedProblem().currentProblemNumber.load() == 1; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
}

// Start-up records the first problem it shows in the navigation history:
// after Right, history back (Ctrl+Minus) returns to it, and history forward
// (Ctrl+Plus) goes on to the second again.
TEST_F(KeyboardTest, HistoryBackAfterStartUpReturnsToTheFirstProblem)
{
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    m_simulator.Char(WXK_RIGHT);
    ASSERT_TRUE(Pump([] { return DisplayedProblem().currentProblemNumber.load() == 2; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
    m_simulator.Char('-', wxMOD_CONTROL);
    EXPECT_TRUE(Pump([] { return DisplayedProblem().currentProblemNumber.load() == 1; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
    m_simulator.Char('=', wxMOD_CONTROL);
    EXPECT_TRUE(Pump([] { return DisplayedProblem().currentProblemNumber.load() == 2; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
}

TEST_F(KeyboardTest, AnOpenEditorTakesTheKeysAndGivesThemBackWhenItCloses)
{
    OpenDescriptionEditor();
    ASSERT_TRUE(IsDescriptionEditorOpen());
    m_frame->SyncAcceleratorsWithEditors();
    StartRecording();
    Pump([] { return false; }, std::chrono::milliseconds(100));
    // Typed text goes into the description at the caret (its start); Ctrl+S saves nothing while the editor is open.
    m_simulator.Text("xy");
    EXPECT_TRUE(Pump([] { return DisplayedProblem().currentProblem.load()->m_description == L"xyFirst"; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))))
        << WideToNarrow(DisplayedProblem().currentProblem.load()->m_description);
    EXPECT_TRUE(Press('S', wxMOD_CONTROL).empty());
    // Escape closes the editor and restores the text; the keys work again.
    m_simulator.Char(WXK_ESCAPE);
    EXPECT_TRUE(Pump([] { return !IsDescriptionEditorOpen(); }, sanitizerbuild::Scaled(std::chrono::seconds(2))));
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->m_description, L"First");
    Pump([] { return false; }, std::chrono::milliseconds(100));
    m_frame->SyncAcceleratorsWithEditors();
    m_frame->ReclaimKeyboardFocus();
    EXPECT_EQ(Press(WXK_F5, wxMOD_NONE), std::vector<int>{res::ACC_SOLVE});
}

// Enter in the tag box adds the tag and, as Enter does without a box, keeps the description being
// edited and closes its editor.
TEST_F(KeyboardTest, EnterInTheTagBoxAlsoKeepsTheDescriptionBeingEdited)
{
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxYES : wxOK; };
    OpenDescriptionEditor();
    ASSERT_TRUE(IsDescriptionEditorOpen());
    m_frame->SyncAcceleratorsWithEditors();
    Pump([] { return false; }, std::chrono::milliseconds(100));
    m_simulator.Text("xy");
    ASSERT_TRUE(Pump([] { return DisplayedProblem().currentProblem.load()->m_description == L"xyFirst"; },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
    ShowTagCombo(0);
    ASSERT_TRUE(IsTagComboOpen());
    ASSERT_TRUE(IsDescriptionEditorOpen());
    SetInlineControlText(503, L"endgame");
    Pump([] { return false; }, std::chrono::milliseconds(100));
    m_simulator.Char(WXK_RETURN);
    EXPECT_TRUE(Pump([] { return !IsTagComboOpen(); }, sanitizerbuild::Scaled(std::chrono::seconds(2))));
    EXPECT_TRUE(DisplayedProblem().currentProblem.load()->m_tags.count(L"endgame"));
    EXPECT_TRUE(Pump([] { return !IsDescriptionEditorOpen(); }, sanitizerbuild::Scaled(std::chrono::seconds(2))));
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->m_description, L"xyFirst");
}

// Problems solved from the keyboard: a mate in one, and a mate in four (long
// enough for the heuristics to be asked).
constexpr const char* kProblemsToSolve =
    "UTF-8\n\n"
    "1 #1\n{\n\tDescription: Rook mates\n\tFEN: 4k3/8/4K3/8/8/8/8/R7\n}\n\n"
    "2 #4\n{\n\tDescription: White to move mates in 4\n\tFEN: 8/1P6/1NK1R3/8/8/8/6pk/4N3\n}\n";

// The "Using it" section of the README, as one line of words.
std::string ReadmeUsingItSection()
{
    std::ifstream in(std::filesystem::path(TQ_SOURCE_DIR) / "README.md");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::size_t begin = text.find("## Using it");
    const std::size_t end = begin == std::string::npos ? begin : text.find("\n## ", begin + 1);
    std::string section = begin == std::string::npos ? std::string() : text.substr(begin, end - begin);
    for (char& c : section)
        if (c == '\n')
            c = ' ';
    return section;
}

// Quick mode is the options' default. The README says so, says what it may
// miss and names the place of the setting that switches to the thorough mode
// with the window's own texts: the Advanced menu's Options, whose radio
// buttons a user clicks there, and the next solve then runs thoroughly.
TEST_F(KeyboardTest, TheReadmeNamesTheQuickModeDefaultAndWhereTheThoroughModeIsChosen)
{
    SetLanguageId(1);
    m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
    EXPECT_TRUE(Settings().quickMode) << "the default of the options";
    const std::string readme = ReadmeUsingItSection();
    ASSERT_FALSE(readme.empty());
    for (const char* said : {"quick mode unless the options say otherwise: it is the default",
                             "(Advanced > Options, \"Add repeated positions to temporary data\": \"Yes (quick mode)\")",
                             "1R6/8/K7/5P2/8/1P6/6k1/8 #7 is solved without its key Rb8-b7",
                             "Choosing \"No (safe mode)\" there switches to the thorough mode"})
        EXPECT_NE(readme.find(said), std::string::npos) << said;

    // The menu path the README names.
    wxMenuBar* bar = m_frame->Menus().menus.menuBar;
    ASSERT_NE(bar, nullptr);
    const int advanced = bar->FindMenu("Advanced");
    ASSERT_NE(advanced, wxNOT_FOUND);
    wxMenuItem* options = bar->GetMenu(static_cast<size_t>(advanced))->FindItem(res::CMD_OPTIONS);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetItemLabelText(), "Options");

    // The dialog runs a loop of its own: the user's clicks are made from there.
    std::wstring group, quick, safe;
    bool bQuickChecked = false;
    int step = 0;
    auto clickAt = [this](wxWindow* control) {
        m_simulator.MouseMove(control->ClientToScreen(wxPoint(8, control->GetSize().y / 2)));
        m_simulator.MouseClick();
    };
    auto answer = [&](wxIdleEvent& event) {
        event.Skip();
        event.RequestMore();
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<TOptionsDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                continue;
            if (step == 0) {
                for (wxWindow* child : dialog->GetChildren())
                    if (auto* label = dynamic_cast<wxStaticText*>(child);
                        label && label->GetLabel().ToStdWstring().find(L"repeated positions") != std::wstring::npos)
                        group = label->GetLabel().ToStdWstring();
                quick = dialog->Radio(921)->GetLabel().ToStdWstring();
                safe = dialog->Radio(922)->GetLabel().ToStdWstring();
                bQuickChecked = dialog->Radio(921)->GetValue();
                // The simulated input yields to the loop, which comes back here: the step moves on first.
                step = 1;
                clickAt(dialog->Radio(922));
            } else if (step == 1 && dialog->Radio(922)->GetValue()) {
                step = 2;
                wxWindow* save = dialog->FindWindow(955);
                m_simulator.MouseMove(save->ClientToScreen(wxPoint(save->GetSize().x / 2, save->GetSize().y / 2)));
                m_simulator.MouseClick();
            }
            return;
        }
    };
    wxTheApp->Bind(wxEVT_IDLE, answer);
    wxCommandEvent choose(wxEVT_MENU, res::CMD_OPTIONS);
    choose.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(choose);
    const bool bClosed = Pump([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<TOptionsDialog*>(window); shown && shown->IsModal())
                return false;
        return step == 2;
    }, sanitizerbuild::Scaled(std::chrono::milliseconds(10000)));
    wxTheApp->Unbind(wxEVT_IDLE, answer);
    ASSERT_TRUE(bClosed);
    EXPECT_EQ(group, L"Add repeated positions to temporary data");
    EXPECT_EQ(quick, L"Yes (quick mode)");
    EXPECT_EQ(safe, L"No (safe mode)");
    EXPECT_TRUE(bQuickChecked) << "the dialog shows the default";
    EXPECT_FALSE(Settings().quickMode) << "the click on the safe mode took the thorough mode over";

    // The next solve runs thoroughly.
    m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
    m_frame->ReclaimKeyboardFocus();
    Pump([] { return false; }, std::chrono::milliseconds(100));
    m_simulator.Char(WXK_F5);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    EXPECT_TRUE(Pump([problem] { return problem->m_bFullSearch != 0; }, sanitizerbuild::Scaled(std::chrono::milliseconds(3000))));
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsCurrentProblemPending(); }, std::chrono::seconds(20)));
}

class KeyboardSolveTest : public KeyboardTest {
protected:
    KeyboardSolveTest() { m_collection = kProblemsToSolve; }

    void SetUp() override
    {
        KeyboardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
        ClipboardText(L"");
        Pump([] { return false; }, std::chrono::milliseconds(100));
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, std::chrono::milliseconds(100));
    }
    void TearDown() override
    {
        if (s_ready)
            SetClipboardBackend({});
        KeyboardTest::TearDown();
    }

    // What the paste finds on the clipboard.
    void ClipboardText(const std::wstring& text)
    {
        SetClipboardBackend({[](const std::wstring&, bool) { return true; },
                             [text](TClipboardContent& content) {
                                 content = {};
                                 content.kind = TClipboardContent::TKind::Text;
                                 content.bUnicode = true;
                                 content.text = text;
                                 return true;
                             }});
    }

    bool Idle() const
    {
        return !IsCurrentProblemPending() && !SolveShared().mainVariantPlay.IsActive() &&
               SolveShared().jobs.Busy() == 0;
    }

    // Presses the key until the condition holds (a press made while the
    // window was still taking the focus is pressed again); false after three.
    template <class F>
    bool PressUntil(int key, int modifiers, F&& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_simulator.Char(key, modifiers);
            if (Pump(done, sanitizerbuild::Scaled(std::chrono::milliseconds(1500))))
                return true;
            m_frame->ReclaimKeyboardFocus();
        }
        return false;
    }
};

// A pasted FEN is read for its placement; only castling rights or an
// en-passant square are noted, the side to move is not (the position is
// solved with White to move, as every problem is).
TEST_F(KeyboardSolveTest, APastedFenIsNotedOnlyForItsCastlingOrEnPassantFields)
{
    const std::wstring castlingNote = L"Note: Program does not consider additional information about castling or en "
                                      L"passant (problems are solved in a standard way: all available castlings are "
                                      L"treated as possible; en passant is not possible in the first move)";
    struct TCase {
        const wchar_t* fen;
        std::vector<std::wstring> boxes;
    };
    const TCase cases[] = {
        {L"1N6/5KN1/4P3/3Q4/4r2r/4Q3/8/7k b - - 0 1", {}},
        {L"1N6/5KN1/4P3/3Q4/4r2r/4Q3/8/7k w - - 0 1", {}},
        {L"1N6/5KN1/4P3/3Q4/4r2r/4Q3/8/7k", {}},
        {L"8/8/8/8/8/1k6/8/K1Q5 b - - 0 1", {}},
        {L"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", {castlingNote}},
        {L"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", {castlingNote}},
    };
    for (const TCase& c : cases) {
        ClipboardText(c.fen);
        m_boxes.clear();
        const std::string placement = WideToNarrow(std::wstring(c.fen).substr(0, std::wstring(c.fen).find(L' ')));
        EXPECT_TRUE(PressUntil('V', wxMOD_CONTROL, [&] {
            return DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true) == placement;
        })) << WideToNarrow(c.fen);
        Pump([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(m_boxes, c.boxes) << WideToNarrow(c.fen);
        // The position is the problem's, with White to move, whatever the FEN said.
        EXPECT_TRUE(DisplayedProblem().currentProblem.load()->GetStartPosition()->IsWhiteToMove());
    }
}

TEST_F(KeyboardSolveTest, AMateShownWithTheWholeMainVariantIsMarkedAsAMateInTheMovesList)
{
    ASSERT_TRUE(PressUntil(WXK_F5, wxMOD_ALT, [] {
        return IsCurrentProblemPending() || SolveShared().mainVariantPlay.IsActive();
    }));
    ASSERT_TRUE(Pump(
        [this] {
            return Idle() && RunningSolveThreadCount() == 0 &&
                   DisplayedProblem().displayedPosition.load()->m_pParent != nullptr;
        },
        std::chrono::seconds(30)));
    Render();
    const std::vector<std::string> cells = m_frame->Layout().movesCellTexts;
    EXPECT_EQ(cells, std::vector<std::string>{"Ra1-a8x"});
    // The status strip names the key with the same mark.
    EXPECT_NE(SolveShared().status.Message().find(L"Ra1-a8x"), std::wstring::npos)
        << WideToNarrow(SolveShared().status.Message());
}

// A solved problem keeps the position its key left on the board: going to the next problem and
// back with the keys the menu names (Ctrl+Shift+Right and Ctrl+Shift+Left) shows the problem's
// current position, the one after Ra1-a8 (Ra8 takes the eighth rank, Ke6 the seventh: mate).
TEST_F(KeyboardSolveTest, RevisitingASolvedProblemShowsItsCurrentPositionAfterTheKey)
{
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    ASSERT_TRUE(PressUntil(WXK_F5, wxMOD_NONE, [] { return IsCurrentProblemPending(); }) ||
                DisplayedProblem().displayedPosition.load()->m_pParent != nullptr);
    ASSERT_TRUE(Pump(
        [this] {
            return Idle() && RunningSolveThreadCount() == 0 &&
                   DisplayedProblem().displayedPosition.load()->m_pParent != nullptr;
        },
        std::chrono::seconds(30)));
    const std::string afterKey = "R3k3/8/4K3/8/8/8/8/8";
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), afterKey);

    const int ctrlShift = wxMOD_CONTROL | wxMOD_SHIFT;
    ASSERT_TRUE(PressUntil(WXK_RIGHT, ctrlShift, [] { return DisplayedProblem().currentProblemNumber.load() == 2; }));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "8/1P6/1NK1R3/8/8/8/6pk/4N3");
    ASSERT_TRUE(PressUntil(WXK_LEFT, ctrlShift, [] { return DisplayedProblem().currentProblemNumber.load() == 1; }));
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    EXPECT_EQ(shown->GetFENString(true), afterKey);
    EXPECT_EQ(shown, DisplayedProblem().currentProblem.load()->GetCurrentPosition());
    EXPECT_FALSE(shown->IsWhiteToMove());
}

// The position as a FEN set up on its own board, for the plain minimax.
bool SetUpAlone(perft::TRoot& root, const TChessboard& position, int depth)
{
    return perft::SetUp(root, position.GetFENString(false), depth);
}

// White's first moves that mate in at most n moves, by the plain minimax, as
// the window writes them.
std::set<std::string> KeysMatingWithin(const std::string& fen, int n)
{
    perft::TRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 2 * n - 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
    std::set<std::string> keys;
    for (BYTE i = 0; i < count; ++i)
        if (bruteforce::CountRepliesEscapingMate(root.board, moves[i], n - 1) == 0)
            keys.insert(MoveTextFrom(root.board, moves[i]));
    return keys;
}

// Alt+F5 on a pasted position whose mate is shorter than the stipulation: the
// line goes on while plies are left, so after the mate the defence search runs
// on the mated position, finds no move for Black and ends the line with "No
// valid move found" (after the note that its register holds no data to choose
// a defence by); the status keeps the report of the solve that played the
// mate. Every key of the #3 mates in two (the plain minimax says so), so its
// line ends a move early; the #4's first key may be one of a longer mate, and
// its line ends with the mate all the same, with the boxes only when plies are
// left.
TEST_F(KeyboardSolveTest, TheWholeMainVariantOfAMateShorterThanTheStipulationEndsWithTheDefenceSearchOnTheMate)
{
    const std::string fen = "8/3k4/8/2B3K1/2P5/6Q1/4P3/8 w - - 0 1";
    const std::set<std::string> inTwo = KeysMatingWithin(fen, 2);
    ASSERT_FALSE(inTwo.empty());
    EXPECT_TRUE(KeysMatingWithin(fen, 1).empty()) << "no mate in one";
    ASSERT_EQ(KeysMatingWithin(fen, 3), inTwo) << "every key of #3 mates in two";
    const std::wstring noData =
        L"No data in temporary register.\n\nDefence by black that will be presented may be incorrect.";
    for (const int stipulation : {3, 4}) {
        SCOPED_TRACE(stipulation);
        ClipboardText(L"8/3k4/8/2B3K1/2P5/6Q1/4P3/8 w");
        ASSERT_TRUE(PressUntil('V', wxMOD_CONTROL, [] {
            const TChessProblem* problem = DisplayedProblem().currentProblem.load();
            return problem && problem->GetStartPosition()->GetFENString(true) == "8/3k4/8/2B3K1/2P5/6Q1/4P3/8";
        }));
        m_frame->RunCommand(res::CMD_POSITION_SETTING);
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        for (int i = 0; i < 8 && problem->m_shPlies < 2 * stipulation - 1; ++i)
            m_frame->RunCommand(res::CMD_STIPULATION_UP);
        m_frame->RunCommand(res::CMD_POSITION_SETTING);
        ASSERT_EQ(problem->m_shPlies, 2 * stipulation - 1);
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, std::chrono::milliseconds(100));
        m_boxes.clear();

        ASSERT_TRUE(PressUntil(WXK_F5, wxMOD_ALT, [] {
            return IsCurrentProblemPending() || SolveShared().mainVariantPlay.IsActive();
        }));
        ASSERT_TRUE(Pump([this] { return Idle() && RunningSolveThreadCount() == 0; }, std::chrono::seconds(60)));
        // Boxes are posted: a moment for them to come.
        Pump([] { return false; }, std::chrono::milliseconds(500));

        // The line played ends in mate.
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        ASSERT_NE(shown, nullptr);
        ASSERT_FALSE(shown->IsWhiteToMove());
        ASSERT_NE(shown->m_pParent, nullptr);
        perft::TRoot after;
        ASSERT_TRUE(SetUpAlone(after, *shown, 1));
        EXPECT_TRUE(bruteforce::BlackLosesWithin(after.board, 1)) << "Black is mated: " << shown->GetFENString(false);
        const int whiteMoves = (2 * stipulation - 1 - shown->m_shPliesLeft + 1) / 2;
        if (stipulation == 3)
            EXPECT_EQ(whiteMoves, 2);
        else
            EXPECT_LE(whiteMoves, stipulation);

        // After a mate with plies left the defence search ran on it and said that Black has no move.
        if (shown->m_shPliesLeft != 0) {
            EXPECT_EQ(m_boxes, (std::vector<std::wstring>{noData, L"No valid move found"}));
        } else {
            EXPECT_TRUE(m_boxes.empty()) << WideToNarrow(m_boxes.empty() ? L"" : m_boxes.front());
        }
        EXPECT_FALSE(SolveShared().mainVariantPlay.IsActive());
        // The status is the report of the solve that played the mate, marked as one.
        const std::wstring status = SolveShared().status.Message();
        const std::wstring mate = NarrowToWide(MoveTextFrom(*shown->m_pParent, shown->m_LastMove)) + L"x";
        EXPECT_NE(status.find(mate), std::wstring::npos) << WideToNarrow(status);
        EXPECT_NE(status.find(L" sec.)"), std::wstring::npos) << WideToNarrow(status);
    }
}

// Ctrl+W: sort indications typed into the dialog make the problem modified, and the window says so
// at once: the save item is enabled when the dialog has closed.
TEST_F(KeyboardSolveTest, SortIndicationsEditedWithCtrlWEnableTheSaveItem)
{
    ASSERT_FALSE(IsCurrentProblemModified());
    wxMenuItem* save = m_frame->GetMenuBar()->FindItem(res::CMD_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->IsEnabled());
    bool bClicked = false;
    auto typeAndOk = [&](wxIdleEvent& event) {
        event.Skip();
        event.RequestMore();
        if (bClicked)
            return;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<TSortIndicationsDialog*>(window);
            wxWindow* ok = dialog && dialog->IsModal() && dialog->IsShownOnScreen() ? dialog->FindWindow(wxID_OK)
                                                                                    : nullptr;
            if (!ok)
                continue;
            bClicked = true;
            dialog->TextField()->SetValue(L"Ra1-a8");
            m_simulator.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
            m_simulator.MouseClick();
            return;
        }
    };
    wxTheApp->Bind(wxEVT_IDLE, typeAndOk);
    EXPECT_TRUE(PressUntil('W', wxMOD_CONTROL, [&] { return bClicked; }));
    const bool bClosed = Pump(
        [&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<TSortIndicationsDialog*>(window); shown && shown->IsModal())
                    return false;
            return bClicked;
        },
        std::chrono::seconds(10));
    wxTheApp->Unbind(wxEVT_IDLE, typeAndOk);
    ASSERT_TRUE(bClosed);
    EXPECT_TRUE(IsCurrentProblemModified());
    EXPECT_TRUE(save->IsEnabled()) << "the menus follow the changed problem";
}

TEST_F(KeyboardSolveTest, HeuristicsConfirmedUnchangedWithOkLeaveTheProblemUnchanged)
{
    m_frame->RunCommand(res::ACC_NEXT_PROBLEM);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    ASSERT_FALSE(IsCurrentProblemModified());
    const auto optionsBefore = DisplayedProblem().currentProblem.load()->m_heuristicOptions;
    // The dialog runs a loop of its own: the user's click is made from there.
    DWORD shownMask = 0;
    bool bClicked = false;
    auto clickOk = [&](wxIdleEvent& event) {
        event.Skip();
        event.RequestMore();
        if (bClicked)
            return;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<THeuristicsDialog*>(window);
            wxWindow* ok = dialog && dialog->IsModal() && dialog->IsShownOnScreen() ? dialog->FindWindow(wxID_OK)
                                                                                    : nullptr;
            if (!ok)
                continue;
            shownMask = dialog->MaskAtOpen();
            bClicked = true;
            // The user clicks OK without touching anything.
            m_simulator.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
            m_simulator.MouseClick();
            return;
        }
    };
    wxTheApp->Bind(wxEVT_IDLE, clickOk);
    EXPECT_TRUE(PressUntil(WXK_F5, wxMOD_CONTROL, [&] { return bClicked || IsCurrentProblemPending(); }));
    const bool bAnswered = Pump(
        [&] {
            if (!bClicked)
                return false;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<THeuristicsDialog*>(window); shown && shown->IsModal())
                    return false;
            return true;
        },
        std::chrono::seconds(30));
    wxTheApp->Unbind(wxEVT_IDLE, clickOk);
    ASSERT_TRUE(bAnswered);
    EXPECT_NE(shownMask, 0u) << "the engine chose no heuristics: the dialog had nothing to write";
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->m_heuristicOptions, optionsBefore);
    // The solve stops; its thread ends while the window answers it.
    StopAllSolves();
    EXPECT_TRUE(Pump([this] { return Idle() && RunningSolveThreadCount() == 0; }, std::chrono::seconds(20)));
    EXPECT_FALSE(IsCurrentProblemModified());
}

// The variant box opened while the tag box is open takes the keyboard focus, and the tag box,
// left by it, closes without taking its text; Enter then runs the variant box's action, which
// saves the moves made under its name, and closes it.
TEST_F(KeyboardTest, AnotherBoxOpenedClosesTheTagBoxAndEnterRunsTheOpenBoxsAction)
{
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxYES : wxOK; };
    ShowTagCombo(0);
    ASSERT_TRUE(IsTagComboOpen());
    SetInlineControlText(503, L"endgame");
    ShowVariantCombo(0);
    ASSERT_TRUE(IsVariantComboOpen());
    EXPECT_TRUE(Pump([] { return !IsTagComboOpen(); }, sanitizerbuild::Scaled(std::chrono::seconds(2))));
    SetInlineControlText(504, L"Mine");
    m_frame->SyncAcceleratorsWithEditors();
    Pump([] { return false; }, std::chrono::milliseconds(100));
    m_simulator.Char(WXK_RETURN);
    EXPECT_TRUE(Pump([] { return !IsTagComboOpen() && !IsVariantComboOpen(); },
                     sanitizerbuild::Scaled(std::chrono::seconds(2))));
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    EXPECT_FALSE(problem->m_tags.count(L"endgame"));
    EXPECT_TRUE(problem->m_variants.count(L"Mine"));
}

// Ctrl and Shift typed with a key and let go before the key is handled (the keyboard already
// reads them as up) are still held while that key is handled; outside the handling of an input
// event the keys read as they are now.
class ModifierKeysTest : public TOnPrivateDisplay<TWxAppTest<>> {
protected:
    wxUIActionSimulator m_simulator;
};

TEST_F(ModifierKeysTest, AreThoseOfTheKeyBeingHandled)
{
    if (ToolkitMissing())
        return;
    wxFrame frame(nullptr, wxID_ANY, L"keys", wxPoint(20, 20), wxSize(200, 200));
    auto* panel = new wxPanel(&frame);
    struct TSeen {
        int key;
        bool ctrl;
        bool shift;
    };
    std::vector<TSeen> seen;
    panel->Bind(wxEVT_KEY_DOWN, [&seen](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_SHIFT && event.GetKeyCode() != WXK_CONTROL)
            seen.push_back({event.GetKeyCode(), IsCtrlDown(), IsShiftDown()});
    });
    frame.Show();
    ASSERT_TRUE(ClickInto(m_simulator, panel));
    // All three are typed before any is handled.
    m_simulator.Char('a', wxMOD_SHIFT);
    m_simulator.Char('b', wxMOD_CONTROL);
    m_simulator.Char('c');
    ASSERT_TRUE(PumpUntil([&seen] { return seen.size() == 3; }, sanitizerbuild::Scaled(std::chrono::seconds(5))));
    const int keys[] = {'A', 'B', 'C'};
    const bool ctrl[] = {false, true, false};
    const bool shift[] = {true, false, false};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].key, keys[i]) << i;
        EXPECT_EQ(seen[i].ctrl, ctrl[i]) << i;
        EXPECT_EQ(seen[i].shift, shift[i]) << i;
    }
    EXPECT_FALSE(IsShiftDown());
    EXPECT_FALSE(IsCtrlDown());
}

} // namespace
