// The panel's state is reached under its lock: while one thread holds the
// guard of Lock() or Hold(), another thread waits to read it; the holder
// itself may take the lock again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/progress_panel_state.h"

namespace {
using namespace std::chrono_literals;

// Takes a guard, starts a reader of the status text on another thread, and
// changes the text through a second lock of its own before the guard goes:
// the reader sees the text as it stands at the release.
template <class TakeGuard>
std::wstring TextReadByAnotherThread(TStatusPanel& status, TakeGuard take)
{
    status.Lock()->m_message = L"before";
    std::wstring seen;
    std::thread reader;
    {
        const auto guard = take(status);
        reader = std::thread([&] { seen = status.Message(); });
        std::this_thread::sleep_for(100ms);
        status.Lock()->m_message = L"released";
    }
    reader.join();
    return seen;
}

TEST(StatusPanel, AnotherThreadReadsThePanelOnlyOnceTheGuardIsGone)
{
    TStatusPanel status;
    EXPECT_EQ(TextReadByAnotherThread(status, [](TStatusPanel& s) { return s.Lock(); }), L"released");
    EXPECT_EQ(TextReadByAnotherThread(status, [](TStatusPanel& s) { return s.Hold(); }), L"released");
}

} // namespace
