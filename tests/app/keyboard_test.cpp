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

#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/text_utils.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "resources/menus.h"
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
        LanguageId = 0;
        OpenShellOn(kTwoProblems, "keys.cp");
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
        LanguageId = 1;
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
        Pump([this] { return !m_recorder.ids.empty(); }, std::chrono::milliseconds(1500));
        return m_recorder.ids;
    }

    wxUIActionSimulator m_simulator;
    TCommandRecorder m_recorder;
    bool m_recording = false;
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
    ASSERT_EQ(CurrentProblemNumber.load(), 1);
    m_simulator.Char(WXK_RIGHT);
    EXPECT_TRUE(Pump([] { return CurrentProblemNumber.load() == 2; }, std::chrono::seconds(2)));
    m_simulator.Char(WXK_LEFT);
    EXPECT_TRUE(Pump([] { return CurrentProblemNumber.load() == 1; }, std::chrono::seconds(2)));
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
    EXPECT_TRUE(Pump([] { return CurrentProblem.load()->m_description == L"xyFirst"; }, std::chrono::seconds(2)))
        << WideToNarrow(CurrentProblem.load()->m_description);
    EXPECT_TRUE(Press('S', wxMOD_CONTROL).empty());
    // Escape closes the editor and restores the text; the keys work again.
    m_simulator.Char(WXK_ESCAPE);
    EXPECT_TRUE(Pump([] { return !IsDescriptionEditorOpen(); }, std::chrono::seconds(2)));
    EXPECT_EQ(CurrentProblem.load()->m_description, L"First");
    Pump([] { return false; }, std::chrono::milliseconds(100));
    m_frame->SyncAcceleratorsWithEditors();
    m_frame->ReclaimKeyboardFocus();
    EXPECT_EQ(Press(WXK_F5, wxMOD_NONE), std::vector<int>{res::ACC_SOLVE});
}

} // namespace
