// Real key presses (through the X server's test extension) reach the main
// window's accelerators, its plain arrow keys and its inline editors, as a
// user's keyboard does.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/board_painter.h"
#include "app/clipboard_commands.h"
#include "app/displayed_problem.h"
#include "app/heuristics_dialog.h"
#include "app/progress_panel.h"
#include "app/solve_control.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/sort_indications_dialog.h"
#include "app/text_utils.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "resources/menus.h"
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

// Problems solved from the keyboard: a mate in one, and a mate in four (long
// enough for the heuristics to be asked).
constexpr const char* kProblemsToSolve =
    "UTF-8\n\n"
    "1 #1\n{\n\tDescription: Rook mates\n\tFEN: 4k3/8/4K3/8/8/8/8/R7\n}\n\n"
    "2 #4\n{\n\tDescription: White to move mates in 4\n\tFEN: 8/1P6/1NK1R3/8/8/8/6pk/4N3\n}\n";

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
        return !IsCurrentProblemPending() && SolveShared().runStates.mainVariantPlayState == 0 &&
               SolveShared().busyJobs.load() == 0;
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

TEST_F(KeyboardSolveTest, APastedFenWithBlackToMoveIsToldThatWhiteMoves)
{
    const std::wstring sideNote = L"Note: Program solves every problem with White to move; the side to move given in "
                                  L"the FEN code is not taken into account (the position is solved as a mate by White)";
    const std::wstring castlingNote = L"Note: Program does not consider additional information about castling or en "
                                      L"passant (problems are solved in a standard way: all available castlings are "
                                      L"treated as possible; en passant is not possible in the first move)";
    struct TCase {
        const wchar_t* fen;
        std::vector<std::wstring> boxes;
    };
    const TCase cases[] = {
        {L"1N6/5KN1/4P3/3Q4/4r2r/4Q3/8/7k b - - 0 1", {sideNote}},
        {L"1N6/5KN1/4P3/3Q4/4r2r/4Q3/8/7k w - - 0 1", {}},
        {L"1N6/5KN1/4P3/3Q4/4r2r/4Q3/8/7k", {}},
        {L"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", {sideNote + L"\n\n" + castlingNote}},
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
        return IsCurrentProblemPending() || SolveShared().runStates.mainVariantPlayState != 0;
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
    EXPECT_NE(SolveShared().progressPanel.m_message.find(L"Ra1-a8x"), std::wstring::npos)
        << WideToNarrow(SolveShared().progressPanel.m_message);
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

} // namespace
