// A paint of the main window that fails half-way ends with its notice and
// leaves nothing raised behind it: the program goes on, and a solve started
// from the keyboard afterwards runs to its key.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>

#include <wx/uiaction.h>

#include "app/board_painter.h"
#include "app/displayed_problem.h"
#include "app/main_frame.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kMateInOne = "UTF-8\n\n"
                                   "1 #1\n{\n\tDescription: Rook mates\n\tFEN: 4k3/8/4K3/8/8/8/8/R7\n}\n";

class PaintFailureTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    PaintFailureTest() : TOnPrivateDisplay("tq_paint_failure") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenShellOn(kMateInOne, "paint.cp");
        if (HasFatalFailure())
            return;
        m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
        TakeKeyboardFocus(m_simulator);
    }
    void TearDown() override
    {
        SetPaintFaultForTesting({});
        if (!s_ready)
            return;
        CloseShell(10s);
    }

    // Presses the key until the condition holds; false after three tries.
    template <class F>
    bool PressUntil(int key, F&& done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_simulator.Char(key);
            if (Pump(done, sanitizerbuild::Scaled(1500ms)))
                return true;
            m_frame->ReclaimKeyboardFocus();
        }
        return false;
    }

    wxUIActionSimulator m_simulator;
};

// The start of the header strip, where "Out of memory..." begins: the fault
// comes after the header text (from x 31 on) and before the arrow that covers
// this corner, so only the notice puts dark text there.
bool HasDarkTextInHeader(const wxImage& image)
{
    for (int y = 8; y < 28; ++y)
        for (int x = 5; x < 30; ++x)
            if (image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80)
                return true;
    return false;
}

TEST_F(PaintFailureTest, AFailedPaintShowsItsNoticeAndASolveStartedAfterwardsFindsTheKey)
{
    struct Case {
        const char* what;
        std::function<void()> fault;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"a text thrown", [] { throw std::wstring(L"no room"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPaintFaultForTesting(c.fault);
        wxImage painted;
        EXPECT_NO_THROW(painted = Render());
        EXPECT_EQ(SolveShared().board.PaintsUnderWay(), 0) << "the paint still counts as under way";
        ASSERT_TRUE(painted.IsOk());
        EXPECT_TRUE(HasDarkTextInHeader(painted));
        // The window's own paints fail the same way and the program goes on.
        m_frame->Refresh(false);
        m_frame->Update();
        Pump([] { return false; }, 100ms);
        EXPECT_EQ(SolveShared().board.PaintsUnderWay(), 0);
    }
    SetPaintFaultForTesting({});

    // A solve waits for no paint before it takes over the displayed position:
    // F5 runs to the key Ra1-a8.
    ASSERT_TRUE(PressUntil(WXK_F5, [] { return IsCurrentProblemPending() || RunningSolveThreadCount() != 0; }));
    ASSERT_TRUE(Pump(
        [] {
            return !IsCurrentProblemPending() && RunningSolveThreadCount() == 0 && SolveShared().jobs.Busy() == 0;
        },
        sanitizerbuild::Scaled(30s)))
        << "the solve never ended";
    EXPECT_NE(SolveShared().status.Message().find(L"a8"), std::wstring::npos)
        << WideToNarrow(SolveShared().status.Message());
}

} // namespace
