// The wxApp that the user-interface tests run under: started for each test
// suite, and only when a display is there (the suite runs under Xvfb).
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "app/ui_dispatch.h"

// Base of a fixture that needs a running wxApp; Base is the fixture it
// extends. Without a display s_ready stays false and the fixture's SetUp
// skips its tests.
template <class Base = ::testing::Test>
class TWxAppTest : public Base {
protected:
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        s_ready = wxEntryStart(argc, argv);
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

    static inline bool s_ready = false;
};

// A wxApp fixture whose message boxes are recorded in `messages` and answered
// with `answer`; it needs no display itself (a test that shows a window checks
// s_ready).
class TRecordedBoxesTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long) {
            messages.push_back(text);
            return answer;
        });
    }
    void TearDown() override { SetMessageBoxHandler({}); }

    std::vector<std::wstring> messages;
    int answer = wxOK;
};
