// Waits for a change of a value, woken by its writer: a notified waiter goes
// on at once, one whose test no longer holds does not wait, and one that
// nobody wakes waits out its bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/change_wait.h"

namespace {

// Longer than any test may take: a waiter that is not woken fails by the limit below.
constexpr std::uint32_t kTenMinutes = 600000;

TEST(ChangeWait, TheWriterWakesTheWaiter)
{
    std::atomic<int> value{0};
    auto waited = std::async(std::launch::async, [&] {
        return platform::WaitForChange(&value, kTenMinutes, [&] { return value.load() == 0; });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    value.store(1);
    platform::NotifyChange(&value);
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the waiter was not woken";
    EXPECT_TRUE(waited.get());
}

TEST(ChangeWait, AWaiterOfAnotherAddressWaitsOn)
{
    std::atomic<int> watched{0};
    std::atomic<int> other{0};
    std::atomic<bool> bDone{false};
    auto waited = std::async(std::launch::async, [&] {
        const bool bChanged = platform::WaitForChange(&watched, kTenMinutes, [&] { return watched.load() == 0; });
        bDone = true;
        return bChanged;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    other.store(1);
    platform::NotifyChange(&other);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bDone.load()) << "a notify of another value ended the wait";
    watched.store(1);
    platform::NotifyChange(&watched);
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(waited.get());
}

TEST(ChangeWait, AWaitWhoseTestNoLongerHoldsDoesNotWait)
{
    const std::atomic<int> value{1};
    EXPECT_TRUE(platform::WaitForChange(&value, kTenMinutes, [&] { return value.load() == 0; }));
}

TEST(ChangeWait, AWaitNobodyWakesEndsAtItsBound)
{
    const std::atomic<int> value{0};
    EXPECT_FALSE(platform::WaitForChange(&value, 1, [&] { return value.load() == 0; }));
}

} // namespace
