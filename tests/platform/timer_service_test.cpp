// Actions armed with a delay run on the service's thread once it has
// passed; one taken back before never runs, and a taking back that comes
// after its run says so only once the run is over.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/thread.h"
#include "platform/timer_service.h"

namespace {

namespace timers = platform::timer_service;

// A day: no test lasts that long.
constexpr std::uint32_t kNever = 24u * 3600u * 1000u;

struct TSignal {
    std::mutex m;
    std::condition_variable cv;
    bool bSet = false;
    std::thread::id by;
    void Set()
    {
        const std::lock_guard<std::mutex> lock(m);
        bSet = true;
        by = std::this_thread::get_id();
        cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return bSet; });
    }
};

TEST(PlatformTimerService, AnArmedActionRunsOnTheServicesThreadAndCannotBeTakenBackAfterwards)
{
    TSignal ran;
    const timers::TimerId id = timers::Schedule(1, [&] { ran.Set(); });
    ASSERT_NE(id, 0u);
    ran.Wait();
    EXPECT_NE(ran.by, std::this_thread::get_id());
    EXPECT_FALSE(timers::Cancel(id));
}

// An action that asks to run again keeps its id between its runs: taken
// back after its first run (it is waiting for its second), it is found and
// never runs again; one that says it is over cannot be taken back.
TEST(PlatformTimerService, ARepeatingActionRunsAgainUnderItsIdUntilItIsOver)
{
    std::atomic<int> runs{0};
    TSignal ranOnce;
    const timers::TimerId id = timers::ScheduleRepeating(1, [&]() -> std::uint32_t {
        if (runs.fetch_add(1) == 0)
            ranOnce.Set();
        return kNever;
    });
    ASSERT_NE(id, 0u);
    ranOnce.Wait();
    EXPECT_TRUE(timers::Cancel(id));
    EXPECT_EQ(runs.load(), 1);

    TSignal over;
    std::atomic<int> left{3};
    const timers::TimerId counted = timers::ScheduleRepeating(1, [&]() -> std::uint32_t {
        if (left.fetch_sub(1) > 1)
            return 1;
        over.Set();
        return 0;
    });
    ASSERT_NE(counted, 0u);
    over.Wait();
    EXPECT_EQ(left.load(), 0);
    EXPECT_FALSE(timers::Cancel(counted));
}

TEST(PlatformTimerService, AnActionTakenBackBeforeItsDeadlineNeverRuns)
{
    std::atomic<bool> bRan{false};
    const timers::TimerId id = timers::Schedule(kNever, [&] { bRan.store(true); });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(timers::Cancel(id));
    EXPECT_FALSE(timers::Cancel(id)) << "taken back once";
    // A later, earlier action runs; the one taken back stays unrun.
    TSignal later;
    ASSERT_NE(timers::Schedule(0, [&] { later.Set(); }), 0u);
    later.Wait();
    EXPECT_FALSE(bRan.load());
}

// An action armed after one with a later deadline still runs at its own,
// earlier deadline: the service's thread is woken for it.
TEST(PlatformTimerService, AnEarlierDeadlineIsServedBeforeALaterOne)
{
    std::atomic<bool> bLateRan{false};
    const timers::TimerId late = timers::Schedule(kNever, [&] { bLateRan.store(true); });
    TSignal early;
    const timers::TimerId soon = timers::Schedule(1, [&] { early.Set(); });
    early.Wait();
    EXPECT_FALSE(bLateRan.load());
    EXPECT_FALSE(timers::Cancel(soon));
    EXPECT_TRUE(timers::Cancel(late));
}

// Taking back an action while it runs waits for its end: afterwards the
// caller may free what the action used.
TEST(PlatformTimerService, TakingBackARunningActionReturnsOnlyAfterItsEnd)
{
    TSignal begun;
    std::atomic<bool> bRelease{false};
    std::atomic<bool> bEnded{false};
    const timers::TimerId id = timers::Schedule(0, [&] {
        begun.Set();
        while (!bRelease.load())
            std::this_thread::yield();
        bEnded.store(true);
    });
    begun.Wait();
    std::thread releaser([&] {
        std::this_thread::yield();
        bRelease.store(true);
    });
    EXPECT_FALSE(timers::Cancel(id));
    EXPECT_TRUE(bEnded.load());
    releaser.join();
}

// A fork while an action runs does not wait for the action: an action that
// starts threads holds the service while it waits for the thread pool, and
// the pool is held across a fork, so a fork waiting for the service would
// wait for ever.
TEST(PlatformTimerService, AForkDoesNotWaitForAnActionThatRuns)
{
    TSignal begun;
    std::atomic<bool> bForked{false};
    std::atomic<bool> bEnded{false};
    const timers::TimerId id = timers::Schedule(0, [&] {
        begun.Set();
        // A hang guard only: the fork comes at once.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!bForked.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        bEnded.store(true);
    });
    ASSERT_NE(id, 0u);
    begun.Wait();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    const bool bEndedBeforeTheForkReturned = bEnded.load();
    bForked.store(true);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(bEndedBeforeTheForkReturned);
    EXPECT_FALSE(timers::Cancel(id));
    EXPECT_TRUE(bEnded.load());
}

// An action armed by a thread of lowered priority (a solve's) runs at the
// priority the program started at: threads it starts may be asked to run at
// any priority up to that one.
TEST(PlatformTimerService, AnActionArmedAtALoweredPriorityRunsAtTheProgramsOwn)
{
    if (::getpriority(PRIO_PROCESS, 0) != 0)
        GTEST_SKIP() << "the process does not run at the normal priority";
    TSignal ran;
    int nice = -100;
    std::thread lowered([&] {
        ASSERT_TRUE(platform::SetCurrentThreadPriority(platform::ThreadPriority::Lowest));
        ASSERT_NE(timers::Schedule(0, [&] {
                      nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
                      ran.Set();
                  }),
                  0u);
    });
    lowered.join();
    ran.Wait();
    EXPECT_EQ(nice, 0);
}

} // namespace
