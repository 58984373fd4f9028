/*
 * Raises real signals in the test process and checks who receives them: the callback of a live
 * watch, or the handler registered before it. The callback runs on another thread, so the tests
 * poll for its effects with a time limit, and what it shares with them is atomic or guarded by a
 * mutex.
 */
#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_formerHandlerCalls{0};
extern "C" void FormerHandler(int) { ++g_formerHandlerCalls; }

bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more after the deadline, so a condition met during the last sleep still counts.
    return done();
}

// SIGTERM and SIGINT become calls on the watcher thread (the process goes
// on), and the former handlers come back when the watch goes.
TEST(TerminationSignals, SignalsBecomeRequestsAndTheFormerHandlersReturn)
{
    std::signal(SIGTERM, FormerHandler);
    std::signal(SIGINT, FormerHandler);
    {
        // These are declared before the watch and so outlive it, as its callback refers to them.
        std::mutex mutex;
        std::vector<int> received;
        std::thread::id caller;
        platform::TerminationSignalWatch watch([&](int signalNumber) {
            std::lock_guard lock(mutex);
            received.push_back(signalNumber);
            caller = std::this_thread::get_id();
        });
        ASSERT_TRUE(watch.IsInstalled());
        std::raise(SIGTERM);
        std::raise(SIGINT);
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard lock(mutex);
            return received.size() == 2;
        }));
        // Declared after the watch, this lock is released before the watch is destroyed.
        std::lock_guard lock(mutex);
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
        EXPECT_NE(caller, std::this_thread::get_id());
        EXPECT_EQ(g_formerHandlerCalls, 0);
    }
    // A plain handler runs before raise returns, so the count goes from 0 to 2 without any
    // waiting.
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(g_formerHandlerCalls, 2);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

// One watch at a time: a second one installs nothing and changes nothing.
TEST(TerminationSignals, OnlyOneWatchAtATime)
{
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    platform::TerminationSignalWatch watch([&](int) { ++first; });
    {
        platform::TerminationSignalWatch other([&](int) { ++second; });
        EXPECT_FALSE(other.IsInstalled());
    }
    std::raise(SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return first == 1; }));
    EXPECT_EQ(second, 0);
}

} // namespace
