#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/navigation.h"
#include "app/settings.h"
#include "app/progress_callback.h"
#include "app/progress_panel.h"
#include "engine/runner/scheduler_level.h"
#include "app/solve_control.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "tablebase/lichess_cache.h"
#include "tablebase/lichess_answer.h"
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>

namespace {
using namespace std::chrono_literals;

class WindowFaultsTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    WindowFaultsTest() : TOnPrivateDisplay("tq_window_faults") {}
    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }
    void Open(const char* text)
    {
        OpenShellOn(text, "faults.cp");
        if (HasFatalFailure())
            return;
        m_frame->Raise();
        m_simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
        Pump([] { return false; }, 200ms);
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, 100ms);
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_simulator.Char(key, modifiers);
        Pump([] { return false; }, 300ms);
    }
    static std::wstring Status()
    {
        TCriticalSectionLock lock(StatusTextLock);
        return ProgressPanelState.m_message;
    }
    bool WaitForSolves(std::chrono::milliseconds limit = 60s)
    {
        return Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending() && MainVariantPlayState == 0; }, limit);
    }
    void Shot(const char* name) { Render().SaveFile(std::string("/tmp/w74/") + name + ".png", wxBITMAP_TYPE_PNG); }
    void ScreenShot(const char* name)
    {
        const wxRect r = m_frame->GetScreenRect();
        wxScreenDC screen;
        wxBitmap bitmap(r.width, r.height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
        }
        bitmap.ConvertToImage().SaveFile(std::string("/tmp/w74/") + name + ".png", wxBITMAP_TYPE_PNG);
    }
    void OpenSample()
    {
        std::ifstream in(ShippedDataFolder() / "sample_problems.cp", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Open(text.c_str());
    }
    void GoTo(std::int32_t number)
    {
        GoToProblemNumberText(std::to_wstring(number));
        ASSERT_EQ(CurrentProblemNumber.load(), number);
    }
    // A real click at a point of the client area.
    void Click(const wxPoint& client)
    {
        m_simulator.MouseMove(m_frame->ClientToScreen(client));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick();
        Pump([] { return false; }, 200ms);
    }
    // A click on the start/stop button, and the wait for the solve's end.
    void StopByClick()
    {
        const wxRect button = m_frame->Layout().startStop;
        Click(wxPoint(button.x + button.width / 2, button.y + button.height / 2));
        EXPECT_TRUE(WaitForSolves(20s));
    }
    // Problem 181 of the sample (#4) asked for all keys in seven moves: a
    // solve of many seconds, started with Shift+F5.
    void StartLongSolve()
    {
        GoTo(181);
        std::printf("plies %d\n", CurrentProblem.load()->m_shPlies);
        m_frame->RunCommand(res::CMD_POSITION_SETTING);
        for (int i = 0; i < m_ups; ++i)
            m_frame->RunCommand(res::CMD_STIPULATION_UP);
        ASSERT_EQ(CurrentProblem.load()->m_shPlies, 7 + 2 * m_ups);
        Press(WXK_F5, wxMOD_SHIFT);
        ASSERT_TRUE(IsCurrentProblemPending());
        TChessProblem* problem = CurrentProblem.load();
        ASSERT_TRUE(Pump([problem] { return problem->m_bEngineIdle.load() == 0; }, 10s));
    }
    int m_ups = 3;
    wxUIActionSimulator m_simulator;
};

// With 4 threads on 2 levels the panel numbers the second level's workers
// 1 to 16 (from their branch ids); a worker that ends gives its number back,
// so that following a thread by its number shows a running one.
TEST_F(WindowFaultsTest, TheProgressPanelNumbersOnlyRunningThreads)
{
    OpenSample();
    ASSERT_FALSE(HasFatalFailure());
    ThreadCount = 4;
    MultithreadingLevels = 2;
    m_ups = 5; // a mate in nine: the second level runs
    StartLongSolve();
    ASSERT_FALSE(HasFatalFailure());
    // Following thread 1 (a click on the upper half of the thread indicator)
    // lets every report reach the numbering.
    ASSERT_TRUE(Pump([this] { return !m_frame->Layout().peekedThread.IsEmpty(); }, 10s));
    const wxRect indicator = m_frame->Layout().peekedThread;
    Click(wxPoint(indicator.x + indicator.width / 2, indicator.y + 2));
    ASSERT_EQ(PeekedThreadIndex.load(), 1);
    const std::int32_t number = CurrentProblemNumber.load();
    ASSERT_EQ(CurrentProblem.load()->m_byMultithreadingLevels, 2);
    ASSERT_TRUE(Pump([number] { return !ThreadNumbersInUse(number).empty(); }, 20s)) << "the second level reports";
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until && IsCurrentProblemPending()) {
        Pump([] { return false; }, 50ms);
        const std::vector<std::int16_t> numbers = ThreadNumbersInUse(number);
        ASSERT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "each number once";
        for (const std::int16_t n : numbers)
            ASSERT_TRUE(n >= 1 && n <= 16) << n;
    }
    StopByClick();
    ASSERT_FALSE(IsCurrentProblemPending());
    EXPECT_TRUE(ThreadNumbersInUse(number).empty()) << "every worker has ended";
}

} // namespace
