// Precalculated data from the window, driven by real key presses: a type
// generated while the program runs answers Ctrl+I and Ctrl+M at once; while a
// generation runs, Stop and Pause are enabled, F5 is refused with a box,
// Pause holds the generation until Resume, and Stop ends it, leaving the
// saved level for a resume.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/precalc_commands.h"
#include "app/progress_panel.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "engine/precalc/generation.h"
#include "registers/global/global_register.h"
#include "resources/ids.h"
#include "precalc_shell_fixture.h"
#include "support/sanitizer_build.h"
#include "shell_window_fixture.h"
#include "support/precalc_files.h"
#include "support/private_display.h"

namespace {

class PrecalcWindowKeysTest : public TPrecalcShellTest<TOnPrivateDisplay<TShellWindowTest>> {
protected:
    PrecalcWindowKeysTest() : TPrecalcShellTest("tq_precalc_keys") {}
    void Open(const char* fen)
    {
        const std::string collection = std::string("UTF-8\n\n1 #3\n{\n\tFEN: ") + fen + "\n}\n";
        OpenShellOn(collection.c_str(), "keys.cp");
        if (HasFatalFailure())
            return;
        m_frame->Raise();
        // Without a window manager the keyboard goes to the window under the pointer.
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
        Pump([] { return false; }, std::chrono::milliseconds(200));
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, std::chrono::milliseconds(100));
    }
    // The menu command of an item that has no key (the window's own menu event).
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_simulator.Char(key, modifiers);
        // The key's effect comes within this time (scaled in the slower builds).
        Pump([] { return false; }, sanitizerbuild::Scaled(std::chrono::milliseconds(300)));
    }
    static std::wstring Status()
    {
        return SolveShared().status.Message();
    }
    bool IsMenuItemEnabled(int id)
    {
        RefreshMenuStateNow(m_frame->Menus());
        wxMenuItem* item = m_frame->Menus().menus.menuBar ? m_frame->Menus().menus.menuBar->FindItem(id) : nullptr;
        return item && item->IsEnabled();
    }
    bool WaitUntilIdle()
    {
        return Pump([] { return !IsPrecalcWorkRunning(); }, sanitizerbuild::Scaled(std::chrono::seconds(120)));
    }

    wxUIActionSimulator m_simulator;
};

TEST_F(PrecalcWindowKeysTest, AGeneratedTypeAnswersCtrlIAndCtrlMAtOnce)
{
    Open("7R/8/8/8/8/2k5/8/K7");
    ASSERT_FALSE(HasFatalFailure());
    // Before: no data of the rook's type (and the type is recorded as missing).
    Press('I', wxMOD_CONTROL);
    ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, sanitizerbuild::Scaled(std::chrono::seconds(5))));
    EXPECT_EQ(m_boxes.back(), L"No information about positions of this type");
    m_boxes.clear();
    ChooseMenuItem(res::CMD_PRECALCULATE);
    ASSERT_TRUE(WaitUntilIdle());
    // The generation's result is a box, with the status line emptied.
    ASSERT_TRUE(Pump([this] { return !m_boxes.empty() && m_boxes.back() == L"Success"; },
                     sanitizerbuild::Scaled(std::chrono::seconds(5))))
        << wxString(Status()).ToStdString();
    EXPECT_EQ(Status(), L"");
    m_boxes.clear();
    // After: the position's stored mate and index, without a restart.
    Press('I', wxMOD_CONTROL);
    EXPECT_TRUE(m_boxes.empty()) << wxString(m_boxes.front()).ToStdString();
    EXPECT_EQ(Status().rfind(L"#", 0), 0u) << wxString(Status()).ToStdString();
    EXPECT_NE(Status().find(L" (indeks tej pozycji: "), std::wstring::npos);
    // The rook's longest mate, the first of the positions holding it.
    Press('M', wxMOD_CONTROL);
    EXPECT_EQ(Status().rfind(L"#16 (1/", 0), 0u) << wxString(Status()).ToStdString();
    // The register status lists the type as loaded, not as unavailable.
    m_boxes.clear();
    ChooseMenuItem(res::CMD_GLOBAL_REGISTER_STATUS);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"\nR 0 MB"), std::wstring::npos) << wxString(m_boxes[0]).ToStdString();
    EXPECT_EQ(m_boxes[0].find(L"unavailable"), std::wstring::npos) << wxString(m_boxes[0]).ToStdString();
}

// The generation command returns once its run has ended: everything below is
// done from inside it, where the window is served while a level's threads
// work. The run is held by the pause from the question about a saved first
// level, so that the window is served from the start.
TEST_F(PrecalcWindowKeysTest, WhileAGenerationRunsStopIsEnabledAndF5IsRefused)
{
    // King, queen against king and queen: a few seconds of work after the queen's type.
    Open("6Q1/8/8/8/8/2k5/7q/K7");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = m_dir / "Precalc" / "Qq_.precalc";
    const std::filesystem::path levelFile = m_dir / "Precalc" / "Qq_.precalc.iter";
    ASSERT_TRUE(SaveTheFirstLevelOf("Qq", data));
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_STOP));
    m_answer = [this](const std::wstring& text, long style) {
        if (text.rfind(L"File already exists and contains up to #1.", 0) == 0)
            ChooseMenuItem(res::CMD_PAUSE);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    const std::wstring pending = L"Search for solution of the current problem is pending";
    // What each step found, in order; the steps run one after another while the window is served.
    bool bStopEnabled = false;
    bool bPausedInTheMenu = false;
    std::vector<std::wstring> boxesAfterF5;
    std::size_t threadsAfterF5 = 1;
    std::vector<std::wstring> boxesAfterAltF5{L"none looked at"};
    bool bMainVariantPlay = true;
    std::wstring held;
    bool bNoProgressWhilePaused = false;
    bool bResumedInTheMenu = false;
    std::wstring progress;
    bool bStoppedWhileRunning = false;
    int stage = 0;
    std::chrono::steady_clock::time_point since;
    const auto waited = [&](std::chrono::milliseconds limit) {
        return std::chrono::steady_clock::now() - since >= sanitizerbuild::Scaled(limit);
    };
    const auto next = [&] {
        ++stage;
        since = std::chrono::steady_clock::now();
    };
    const TRepeatedStep step([&] {
        if (!IsPrecalcWorkRunning())
            return false;
        switch (stage) {
        case 0:
            bStopEnabled = IsMenuItemEnabled(res::CMD_STOP);
            // Held by Pause: Resume takes its place in the menu until it is chosen.
            bPausedInTheMenu = !IsMenuItemEnabled(res::CMD_PAUSE) && IsMenuItemEnabled(res::CMD_RESUME);
            // The problem is being worked on as during a solve: F5 says so in a box and no solve
            // starts beside the generation.
            m_boxes.clear();
            m_simulator.Char(WXK_F5, wxMOD_NONE);
            next();
            return false;
        case 1:
            if (m_boxes.empty() && !waited(std::chrono::seconds(5)))
                return false;
            boxesAfterF5 = m_boxes;
            threadsAfterF5 = RunningSolveThreadCount();
            // Alt+F5 does nothing for a problem being worked on, and leaves no main-variant play waiting.
            m_boxes.clear();
            m_simulator.Char(WXK_F5, wxMOD_ALT);
            next();
            return false;
        case 2:
            if (!waited(std::chrono::milliseconds(300)))
                return false;
            boxesAfterAltF5 = m_boxes;
            bMainVariantPlay = SolveShared().mainVariantPlay.IsActive() || RunningSolveThreadCount() != 0;
            held = Status();
            next();
            return false;
        case 3:
            if (!waited(std::chrono::milliseconds(1500)))
                return false;
            bNoProgressWhilePaused = Status() == held;
            ChooseMenuItem(res::CMD_RESUME);
            bResumedInTheMenu = IsMenuItemEnabled(res::CMD_PAUSE) && !IsMenuItemEnabled(res::CMD_RESUME);
            next();
            return false;
        case 4:
            // The progress shows the memory and the mate length searched, and ends with the percent done.
            if (Status().find(L" Searching for #") == std::wstring::npos)
                return false;
            progress = Status();
            next();
            return false;
        default:
            // A further level is saved: Stop ends the run there.
            if (precalc::ReadBytes(levelFile) == std::vector<std::uint8_t>{1, 0, 0, 0})
                return false;
            bStoppedWhileRunning = true;
            ChooseMenuItem(res::CMD_STOP);
            return true;
        }
    });
    ChooseMenuItemInTheLoop(res::CMD_PRECALCULATE);
    EXPECT_FALSE(IsPrecalcWorkRunning());
    EXPECT_TRUE(bStopEnabled);
    EXPECT_TRUE(bPausedInTheMenu);
    EXPECT_EQ(boxesAfterF5, std::vector<std::wstring>{pending});
    EXPECT_EQ(threadsAfterF5, 0u);
    EXPECT_TRUE(boxesAfterAltF5.empty());
    EXPECT_FALSE(bMainVariantPlay);
    EXPECT_TRUE(bNoProgressWhilePaused) << "no progress while paused";
    EXPECT_TRUE(bResumedInTheMenu);
    EXPECT_EQ(progress.rfind(L"TR=", 0), 0u) << wxString(progress).ToStdString();
    EXPECT_EQ(progress.empty() ? L' ' : progress.back(), L'%') << wxString(progress).ToStdString();
    ASSERT_TRUE(bStoppedWhileRunning) << "the generation ended before the stop, at stage " << stage;
    EXPECT_TRUE(Pump([] { return Status() == L"Cancelled"; }, sanitizerbuild::Scaled(std::chrono::seconds(5))))
        << wxString(Status()).ToStdString();
    EXPECT_FALSE(IsMenuItemEnabled(res::CMD_STOP));
    // The last saved level stays for a resume; no save was left half done, and the
    // unfinished data has no sum, so that no solve reads it as finished data.
    EXPECT_TRUE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Precalc" / "Qq_.precalc.SAVE_PENDING"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Precalc" / "Qq_.precalc.sum"));
}

} // namespace
