// The wxApp that the user-interface tests run under: started for each test
// suite, and only when a display is there (the suite runs under Xvfb).
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "app/ui_dispatch.h"
#include "support/private_display.h"

// A failed check of the toolkit's own (its assertions, kept in the library the
// tests link) would show the toolkit's modal alert on the window's thread,
// which nobody answers in a test run: the test would wait for ever. It is
// reported as a failure of the test under way instead, with the toolkit's
// message, and the program goes on past the check, as after the alert's
// "continue". Any thread.
inline void ReportToolkitAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                                   const wxString& message)
{
    const std::string where = file.utf8_string() + ":" + std::to_string(line) + " in " + function.utf8_string();
    std::cerr << "toolkit assertion failed at " << where << ": " << condition.utf8_string() << " "
              << message.utf8_string() << "\n";
    ADD_FAILURE() << "toolkit assertion failed at " << where << ": " << condition.utf8_string() << " "
                  << message.utf8_string();
}

// Base of a fixture that needs a running wxApp; Base is the fixture it
// extends. Without a display s_ready stays false and the fixture's SetUp
// skips its tests (ToolkitMissing). With a display set, a toolkit that does
// not start is tried once more and then fails each test that needs it: a skip
// would hide the fault.
template <class Base = ::testing::Test>
class TWxAppTest : public Base {
protected:
    static void SetUpTestSuite()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display)
            return;
        s_ready = StartToolkit();
        if (!s_ready) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            s_ready = StartToolkit();
        }
        // Not a failure of the suite: that would skip its tests. Each test
        // that needs the toolkit fails by ToolkitMissing.
        if (!s_ready)
            std::cerr << "the toolkit did not start on display \"" << display << "\" (tried twice)\n";
    }
    // True when a test cannot run for want of the toolkit: it is skipped
    // without a display, and fails when the display that is set did not start it.
    static bool ToolkitMissing()
    {
        if (s_ready)
            return false;
        if (std::getenv("DISPLAY") != nullptr)
            [] { GTEST_FAIL() << "the toolkit did not start on the display that is set"; }();
        else
            [] { GTEST_SKIP() << "no display for the user interface"; }();
        return true;
    }
    // A failed start deletes the application object; each try makes its own.
    static bool StartToolkit()
    {
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        TPrivateDisplay::NoteToolkitStart();
        // Before the start, which checks too.
        wxSetAssertHandler(&ReportToolkitAssertion);
        wxApp::SetInstance(new wxApp);
        // What the toolkit logs while it starts (a slow session bus, a missing
        // theme) goes to the error stream: a log box would wait for a click
        // that no test gives.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        if (!wxEntryStart(argc, argv))
            return false;
        // The start drops its first target; later messages go there too.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
    static void TearDownTestSuite()
    {
        if (s_ready)
            wxEntryCleanup();
        s_ready = false;
    }

    // Runs the UI thread's event loop until done() holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            PumpWindowMessages(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The simulated mouse clicked into a shown control, which then has the focus.
    static bool ClickInto(wxUIActionSimulator& simulator, wxWindow* control)
    {
        const wxSize size = control->GetSize();
        simulator.MouseMove(control->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
        simulator.MouseClick();
        return PumpUntil([control] { return control->HasFocus(); }, std::chrono::seconds(2));
    }

    static inline bool s_ready = false;
};

// A wxApp fixture whose message boxes are recorded in `messages` and answered
// with `answer`; it needs no display itself (a test that shows a window checks
// s_ready).
class TRecordedBoxesTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, long style) {
            messages.push_back(text);
            boxes.push_back({caption, style});
            return answer;
        });
    }
    void TearDown() override { SetMessageBoxHandler({}); }

    std::vector<std::wstring> messages;
    // The caption and the style of each box, beside its text in messages.
    struct TBox {
        std::wstring caption;
        long style = 0;
        bool HasIcon() const { return (style & wxICON_MASK & ~wxICON_NONE) != 0; }
    };
    std::vector<TBox> boxes;
    int answer = wxOK;
};
