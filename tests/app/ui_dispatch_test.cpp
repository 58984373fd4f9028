#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
// After the toolkit's own box, which the generic one builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/language_texts.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "support/private_display.h"
#include "wx_test_app.h"

namespace {

// A wxApp without windows, started only when a display is there (the GUI
// tests run under Xvfb).
class UiDispatchTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
    }
    void TearDown() override
    {
        SetMessageBoxHandler({});
        SetLanguageId(1);
    }

    // Runs the UI thread's event loop until the flag is raised or 5 s pass.
    static bool PumpUntil(const std::atomic<bool>& flag)
    {
        return TWxAppTest::PumpUntil([&flag] { return flag.load(); });
    }
};

TEST_F(UiDispatchTest, WorkerCallRunsOnTheUiThreadAndGetsItsAnswer)
{
    const auto uiThread = std::this_thread::get_id();
    std::atomic<bool> finished{false};
    std::thread::id ranOn;
    int answer = 0;
    bool workerSawUiThread = true;
    std::thread worker([&] {
        workerSawUiThread = IsUiThread();
        answer = RunOnUiThread([&] {
            ranOn = std::this_thread::get_id();
            return 42;
        });
        finished = true;
    });
    const bool done = PumpUntil(finished);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_FALSE(workerSawUiThread);
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(answer, 42);
}

TEST_F(UiDispatchTest, ExceptionsReachTheWaitingWorker)
{
    std::atomic<bool> finished{false};
    std::string caught;
    std::thread worker([&] {
        try {
            RunOnUiThread([] { throw std::runtime_error("from the UI thread"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        finished = true;
    });
    const bool done = PumpUntil(finished);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(caught, "from the UI thread");
}

TEST_F(UiDispatchTest, CallOnTheUiThreadRunsAtOnce)
{
    EXPECT_TRUE(IsUiThread());
    bool ran = false;
    RunOnUiThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(UiDispatchTest, PostedTaskRunsLaterOnTheUiThreadWithoutHoldingUpTheWorker)
{
    const auto uiThread = std::this_thread::get_id();
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        PostToUiThread([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    worker.join(); // returns although the UI thread has not run the task yet
    EXPECT_FALSE(ran.load());
    ASSERT_TRUE(PumpUntil(ran));
    EXPECT_EQ(ranOn, uiThread);

    bool atOnce = false;
    PostToUiThread([&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

// A wait on the UI thread that serves the window sleeps in the toolkit's
// event wait: while nothing comes it looks no more, and a task posted from
// another thread wakes it, runs and ends it.
TEST_F(UiDispatchTest, AServedWaitLooksAgainOnlyWhenAnEventComes)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    PumpWindowMessages(nullptr); // what the toolkit had queued before the wait
    std::atomic<bool> waiting{true};
    std::atomic<int> looks{0};
    int looksWhenPosted = 0;
    std::thread worker([&] {
        while (looks.load() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        looksWhenPosted = looks.load();
        PostToUiThread([&] { waiting = false; });
    });
    EXPECT_TRUE(ServeWindowUntil([&] {
        ++looks;
        return !waiting.load();
    }));
    worker.join();
    EXPECT_FALSE(waiting.load());
    // Looks 1 ms apart would have come about 300 times; stray events of the toolkit (more of them
    // after the window tests that ran before in the same program) add a few.
    EXPECT_LT(looksWhenPosted, 30) << "the wait looked again while no event came";
    EXPECT_LE(looks.load(), looksWhenPosted + 5);
}

// The waits of the UI thread that cannot sleep in the toolkit's event wait (no
// event loop runs, or the window is being destroyed) sleep until a task is
// handed to the thread or the wait is woken, not looking meanwhile.
struct TUnservedWaitCase {
    const char* name;
    bool (*wait)(const std::function<bool()>& bDone);
    bool bWorkerAsksTheUiThread; // the worker waits for a task of its own on the UI thread first
};

bool ServeWithoutEventLoop(const std::function<bool()>& bDone) { return ServeWindowUntil(bDone); }
bool ServeQueuedTasks(const std::function<bool()>& bDone)
{
    ServeQueuedTasksUntil(bDone);
    return true;
}

TEST_F(UiDispatchTest, AWaitWithoutTheEventWaitLooksAgainOnlyWhenWoken)
{
    ASSERT_EQ(wxEventLoopBase::GetActive(), nullptr) << "the case needs a thread with no event loop running";
    const TUnservedWaitCase cases[] = {
        {"served wait without an event loop", &ServeWithoutEventLoop, false},
        {"queued tasks only", &ServeQueuedTasks, false},
        {"queued tasks only, worker asking the UI thread", &ServeQueuedTasks, true},
    };
    for (const TUnservedWaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> waiting{true};
        std::atomic<int> looks{0};
        int looksWhenWoken = 0;
        int answer = 0;
        std::thread worker([&] {
            while (looks.load() == 0)
                std::this_thread::yield();
            if (c.bWorkerAsksTheUiThread)
                answer = RunOnUiThread([] { return 7; });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            looksWhenWoken = looks.load();
            waiting = false;
            WakeWindowWait();
        });
        EXPECT_TRUE(c.wait([&] {
            ++looks;
            return !waiting.load();
        }));
        worker.join();
        EXPECT_EQ(answer, c.bWorkerAsksTheUiThread ? 7 : 0);
        // Looks 1 ms apart would have come about 300 times.
        EXPECT_LT(looksWhenWoken, 30) << "the wait looked again while nothing woke it";
        EXPECT_LE(looks.load(), looksWhenWoken + 5);
    }
}

// Once the event loop is told to quit, the wait serves what is queued without
// sleeping in the event wait; a task served so that ends the wait ends it then,
// although its wake came before the wait's first look.
TEST_F(UiDispatchTest, AWaitInAQuittingLoopEndsWithTheTaskItServed)
{
    wxGUIEventLoop loop;
    bool bServed = false;
    std::uint64_t unwokenBefore = 0;
    bool bEnded = false;
    wxTheApp->CallAfter([&] {
        loop.ScheduleExit();
        std::atomic<bool> waiting{true};
        // Handed over by another thread before the wait: its wake is counted then, it runs inside the wait.
        std::thread worker([&] { PostToUiThread([&] { waiting = false; }); });
        worker.join();
        unwokenBefore = UnwokenWindowSleepsForTesting();
        bEnded = ServeWindowUntil([&] { return !waiting.load(); });
        bServed = true;
    });
    loop.Run();
    ASSERT_TRUE(bServed);
    EXPECT_TRUE(bEnded);
    EXPECT_EQ(UnwokenWindowSleepsForTesting(), unwokenBefore) << "the wait slept out its bound after the task ended it";
}

// Without an application every thread runs its calls for the UI thread itself:
// a worker's call that ends a wait of another thread wakes it, as a posted task does.
TEST_F(UiDispatchTest, WithoutAnApplicationAWorkersCallWakesTheWait)
{
    struct TCase {
        const char* name;
        void (*hand)(std::function<void()> task);
    };
    const TCase cases[] = {
        {"call", [](std::function<void()> task) { RunOnUiThread(std::move(task)); }},
        {"post", [](std::function<void()> task) { PostToUiThread(std::move(task)); }},
    };
    wxAppConsole* const app = wxApp::GetInstance();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        wxApp::SetInstance(nullptr);
        std::atomic<bool> waiting{true};
        std::atomic<int> looks{0};
        const std::uint64_t unwokenBefore = UnwokenWindowSleepsForTesting();
        std::thread worker([&] {
            while (looks.load() == 0)
                std::this_thread::yield();
            c.hand([&] { waiting = false; });
        });
        const bool bEnded = ServeWindowUntil([&] {
            ++looks;
            return !waiting.load();
        });
        worker.join();
        wxApp::SetInstance(app);
        EXPECT_TRUE(bEnded);
        EXPECT_EQ(UnwokenWindowSleepsForTesting(), unwokenBefore) << "the wait slept out its bound after the call ended it";
    }
}

TEST_F(UiDispatchTest, MessageBoxFromAWorkerIsShownOnTheUiThreadWithTheLanguageCaption)
{
    const auto uiThread = std::this_thread::get_id();
    std::thread::id shownOn;
    std::wstring caption, text;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& t, const std::wstring& c, long) {
        shownOn = std::this_thread::get_id();
        caption = c;
        text = t;
        return wxYES;
    });
    SetLanguageId(0);
    std::atomic<bool> finished{false};
    int answer = 0;
    std::thread worker([&] {
        answer = ShowMessageBoxByLanguage(nullptr, L"Mate found", TCaption::Information, wxYES_NO);
        ShowErrorBox(nullptr, "Error in String2Field() ");
        finished = true;
    });
    const bool done = PumpUntil(finished);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(shownOn, uiThread);
    EXPECT_EQ(answer, wxYES);
    EXPECT_EQ(caption, L"Błąd"); // the error box came last
    EXPECT_EQ(text, L"Error in String2Field() ");
}

// The clipboard is the display's: the tests running beside this one on a
// shared display would put their own texts there. The suite runs on a display
// of its own.
class UiDispatchClipboardTest : public TOnPrivateDisplay<UiDispatchTest> {};

TEST_F(UiDispatchClipboardTest, EmptyClipboardIsReportedInTheUserLanguage)
{
    std::vector<std::wstring> shown;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        shown.push_back(text);
        return wxOK;
    });
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    SetLanguageId(0);
    EXPECT_EQ(GetClipboardTextAnsi(), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"Brak danych tekstowych w schowku");
    EXPECT_FALSE(wxTheClipboard->IsOpened());
}

TEST_F(UiDispatchClipboardTest, ClipboardTextComesBackAsUtf8)
{
    SetMessageBoxHandler([](wxWindow*, const std::wstring&, const std::wstring&, long) { return wxOK; });
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString(L"Łódź 1.Qh5")));
    wxTheClipboard->Close();
    EXPECT_EQ(GetClipboardTextAnsi(), "\xC5\x81\xC3\xB3" "d\xC5\xBA 1.Qh5");
    EXPECT_FALSE(wxTheClipboard->IsOpened());
}

// A long text keeps the box to a readable width and is shown whole: each line
// of it fits the text control that holds it, and every word is there.
TEST_F(UiDispatchTest, ALongTextIsBrokenIntoLinesThatTheBoxShowsWhole)
{
    const std::wstring text =
        L"Click the button with the thread icon at its bottom to decrease number of engine threads or at its top "
        L"in order to increase number of engine threads.\n\nOpen Options dialog box to be able to change also "
        L"number of levels of multithreading (by default only various possibilities of the first move are "
        L"analyzed in parallel, unless your processor has at least 6 cores - in such case two levels of "
        L"multithreading are selected by default)";
    wxString shown;
    int widest = 0;
    int boxWidth = 0;
    int displayWidth = 0;
    bool bAllFit = true;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(window);
            if (!box)
                continue;
            boxWidth = box->GetSize().x;
            displayWidth = wxDisplay(box).GetClientArea().GetWidth();
            const wxRect inside(wxPoint(0, 0), box->GetClientSize());
            for (wxWindow* child : box->GetChildren()) {
                auto* line = dynamic_cast<wxStaticText*>(child);
                if (!line)
                    continue;
                const int extent = line->GetTextExtent(line->GetLabel()).x;
                widest = std::max(widest, extent);
                bAllFit = bAllFit && extent <= line->GetSize().x && inside.Contains(line->GetRect());
                shown += (shown.empty() ? "" : " ") + line->GetLabel();
            }
        }
        DismissOpenMessageBoxes();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, text, L"Information", wxOK | wxICON_INFORMATION), wxOK);
    ASSERT_GT(displayWidth, 0) << "no box was shown";
    EXPECT_TRUE(bAllFit);
    EXPECT_LE(boxWidth, displayWidth * 2 / 3);
    EXPECT_GT(widest, 0);
    // The words in their order, the paragraph breaks read as blanks.
    wxString expected(text);
    expected.Replace("\n\n", " ");
    wxString words = shown;
    while (words.Replace("  ", " ") > 0) {
    }
    EXPECT_EQ(words.ToStdWstring(), expected.ToStdWstring());
}

// The pictures a box shows beside its text, by the icon of its style: none
// without an icon flag and none for the explicit "none", one for an icon.
TEST_F(UiDispatchTest, ABoxAskedWithoutAnIconShowsNoPicture)
{
    struct TCase {
        long style;
        int pictures;
    };
    const TCase cases[] = {{wxYES_NO, 0}, {wxOK | wxCANCEL, 0}, {wxOK | wxCANCEL | wxICON_NONE, 0},
                           {wxOK | wxICON_INFORMATION, 1}, {wxYES_NO | wxICON_QUESTION, 1}};
    for (const TCase& c : cases) {
        int pictures = -1;
        wxTheApp->CallAfter([&pictures] {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* box = dynamic_cast<wxGenericMessageDialog*>(window);
                if (!box)
                    continue;
                pictures = 0;
                for (wxWindow* child : box->GetChildren())
                    pictures += dynamic_cast<wxStaticBitmap*>(child) != nullptr ? 1 : 0;
            }
            DismissOpenMessageBoxes();
        });
        ShowMessageBox(nullptr, L"Are you sure you want to create a new tag:\nendgame", L"Question", c.style);
        EXPECT_EQ(pictures, c.pictures) << "style " << std::hex << c.style;
    }
}

} // namespace
