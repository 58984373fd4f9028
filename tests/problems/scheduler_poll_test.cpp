// The one poll of the scheduler state before a move: what it does with each
// request under each policy, how it serves a reorder, and that it never
// writes over a request that came while it was serving one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "problems/scheduler_state.h"
#include "registers/long_wait_look.h"
#include "support/record_probes.h"

// The abandoned reorder's fields are private: the poll writes them only
// through the record's operations (no code outside can, which the compiler
// checks here).
TQ_RECORD_HAS_FIELD(TAbandonedReorder, m_wLevel);
TQ_RECORD_HAS_FIELD(TAbandonedReorder, m_nAction);
TQ_RECORD_HAS_FIELD(TAbandonedReorder, m_dwSerial);
template <class T>
concept WritesAbandonedLevelField = requires(T& t) { t.m_wLevel = 1; };
template <class T>
concept WritesAbandonedSerialField = requires(T& t) { t.m_dwSerial = 1; };
static_assert(!WritesAbandonedLevelField<TAbandonedReorder>);
static_assert(!WritesAbandonedSerialField<TAbandonedReorder>);

namespace {

constexpr std::int16_t kBranch = 4;
constexpr std::uint16_t kPlies = 5;

// A list of five entries 0..4 and the index of the next one to take.
struct TList {
    std::vector<int> entries{0, 1, 2, 3, 4};
    int next = 1;

    // Serves a request as the search nodes do: action 1 swaps the entry
    // before next with next, another non-zero action moves it to the end.
    void Serve(const TSchedulerRequest& request)
    {
        if (request.action == 0 || next <= 0)
            return;
        if (request.action == 1)
            std::swap(entries[next - 1], entries[next]);
        else
            std::rotate(entries.begin() + next - 1, entries.begin() + next, entries.end());
        --next;
    }
};

TPollOutcome Poll(TSchedulerState& S, const TSchedulerPollPolicy& policy, TList& list,
                  const std::atomic<std::uint8_t>* pauseByte = nullptr)
{
    const TPollSubject who{kBranch, kPlies, pauseByte};
    return PollSchedulerState(S, who, policy, [&list](const TSchedulerRequest& request) { list.Serve(request); });
}

// Runs the poll on a thread of its own; a poll that does not end within the
// limit fails the test (after a stop for all has freed it).
TPollOutcome PollOnThread(TSchedulerState& S, const TSchedulerPollPolicy& policy, TList& list,
                          const std::function<void()>& meanwhile)
{
    auto polled = std::async(std::launch::async, [&] { return Poll(S, policy, list); });
    meanwhile();
    if (polled.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        S.StopAll();
        polled.wait();
        ADD_FAILURE() << "the poll did not end";
    }
    return polled.get();
}

void Resume(TSchedulerState& S, std::atomic<bool>& resumed)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    resumed = true;
    S.SetNormal();
}

TEST(SchedulerPoll, EachRequestUnderEachPolicy)
{
    const TSchedulerPollPolicy nodes{};
    const TSchedulerPollPolicy clears{.bRestoreSaved = false};
    const TSchedulerPollPolicy root{.bAnyLevel = true, .bRestoreSaved = false};
    const TSchedulerPollPolicy abandons{.reorder = TReorderService::Abandon};
    struct Case {
        std::string what;
        TSchedulerPollPolicy policy;
        std::uint8_t state;
        std::int16_t owner;
        std::uint16_t level;
        std::uint8_t action;
        TPollVerdict verdict;
        std::vector<int> list; // after the poll
        std::uint8_t stateAfter;
        std::int16_t ownerAfter;
    } const cases[] = {
        {"normal", nodes, 0, -1, 0, 0, TPollVerdict::Go, {0, 1, 2, 3, 4}, 0, -1},
        {"stop for all", nodes, 3, -1, 0, 0, TPollVerdict::Stop, {0, 1, 2, 3, 4}, 3, -1},
        {"stop for this branch", nodes, 3, kBranch, 0, 0, TPollVerdict::Stop, {0, 1, 2, 3, 4}, 3, kBranch},
        {"stop for another branch", nodes, 3, 7, 0, 0, TPollVerdict::Go, {0, 1, 2, 3, 4}, 3, 7},
        {"pause for another branch", nodes, 1, 7, 0, 0, TPollVerdict::Go, {0, 1, 2, 3, 4}, 1, 7},
        {"swap at the level", nodes, 2, -1, kPlies, 1, TPollVerdict::Go, {1, 0, 2, 3, 4}, 0, -1},
        {"postpone for this branch", nodes, 2, kBranch, 3, 2, TPollVerdict::Go, {1, 2, 3, 4, 0}, 0, -1},
        {"skip", nodes, 2, -1, kPlies, 0, TPollVerdict::Go, {0, 1, 2, 3, 4}, 0, -1},
        {"reorder above the level", nodes, 2, -1, kPlies + 1, 1, TPollVerdict::AboveLevel, {0, 1, 2, 3, 4}, 2, -1},
        {"reorder for another branch", nodes, 2, 7, kPlies, 1, TPollVerdict::Go, {0, 1, 2, 3, 4}, 2, 7},
        {"reorder cleared", clears, 2, -1, kPlies, 1, TPollVerdict::Go, {1, 0, 2, 3, 4}, 0, -1},
        {"reorder cleared above the level", clears, 2, -1, kPlies + 2, 1, TPollVerdict::AboveLevel, {0, 1, 2, 3, 4}, 2, -1},
        {"root serves any level", root, 2, -1, kPlies + 2, 1, TPollVerdict::Go, {1, 0, 2, 3, 4}, 0, -1},
        {"abandoned at any level", abandons, 2, -1, 1, 1, TPollVerdict::AboveLevel, {0, 1, 2, 3, 4}, 2, -1},
    };
    for (const Case& c : cases) {
        TSchedulerState S;
        if (c.state == SCHEDULER_REORDER)
            S.RequestReorder(c.owner, c.level, c.action);
        else
            S.Set(c.state, c.owner);
        TList list;
        const TPollOutcome outcome = Poll(S, c.policy, list);
        EXPECT_EQ(outcome.verdict, c.verdict) << c.what;
        if (c.verdict == TPollVerdict::AboveLevel) {
            EXPECT_EQ(outcome.reorderLevel, c.level) << c.what;
        }
        // A served reorder tells its level (a node tells its own from one it serves for a level below).
        if (outcome.bServed) {
            EXPECT_EQ(outcome.servedLevel, c.level) << c.what;
        }
        EXPECT_EQ(list.entries, c.list) << c.what;
        EXPECT_EQ(S.State(), c.stateAfter) << c.what;
        EXPECT_EQ(S.Owner(), c.ownerAfter) << c.what;
        EXPECT_TRUE(S.IsSpinLockFree()) << c.what;
    }
}

TEST(SchedulerPoll, APauseHoldsUntilTheResume)
{
    for (std::int16_t owner : {kAllBranches, kBranch}) {
        TSchedulerState S;
        S.Set(SCHEDULER_PAUSE, owner);
        TList list;
        std::atomic<bool> resumed{false};
        const TPollOutcome outcome = PollOnThread(S, {}, list, [&] { Resume(S, resumed); });
        EXPECT_TRUE(resumed) << "the poll went on before the resume";
        EXPECT_EQ(outcome.verdict, TPollVerdict::Go);
    }
}

// The pause is waited out on the block, not slept away: a resume ends it at
// once, however long the poll's step (the poll would otherwise hold for ten
// minutes, past the twenty seconds the thread is given).
TEST(SchedulerPoll, TheResumeWakesAPausedPollWhateverItsStep)
{
    const TSchedulerPollPolicy tenMinuteSteps{.userPauseStepMs = 600000};
    for (std::int16_t owner : {kAllBranches, kBranch}) {
        TSchedulerState S;
        S.Set(SCHEDULER_PAUSE, owner);
        TList list;
        std::atomic<bool> resumed{false};
        const TPollOutcome outcome = PollOnThread(S, tenMinuteSteps, list, [&] { Resume(S, resumed); });
        EXPECT_TRUE(resumed) << "the poll went on before the resume";
        EXPECT_EQ(outcome.verdict, TPollVerdict::Go);
    }
}

// A poll that the user's pause holds tells the thread's look before a long
// wait before it waits (the first-move driver's own worker hands its
// deferred start of the other workers on there), while the pause still
// holds; a poll that goes on at once tells none.
TEST(SchedulerPoll, APauseTellsTheThreadsLookBeforeItWaits)
{
    struct TLooks {
        const TSchedulerState* S = nullptr;
        std::atomic<int> told{0};
        std::atomic<int> toldWhilePaused{0};
    };
    for (const std::uint8_t state : {SCHEDULER_PAUSE, SCHEDULER_NORMAL}) {
        TSchedulerState S;
        S.Set(state, kAllBranches);
        TList list;
        TLooks looks;
        looks.S = &S;
        auto polled = std::async(std::launch::async, [&] {
            const TLongWaitLook look(
                [](void* arg) {
                    auto& seen = *static_cast<TLooks*>(arg);
                    ++seen.told;
                    if (seen.S->State() == SCHEDULER_PAUSE)
                        ++seen.toldWhilePaused;
                },
                &looks);
            return Poll(S, {}, list);
        });
        std::atomic<bool> resumed{false};
        if (state == SCHEDULER_PAUSE)
            Resume(S, resumed);
        if (polled.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            S.StopAll();
            polled.wait();
            ADD_FAILURE() << "the poll did not end";
        }
        EXPECT_EQ(polled.get().verdict, TPollVerdict::Go) << int(state);
        if (state == SCHEDULER_PAUSE) {
            EXPECT_GE(looks.toldWhilePaused.load(), 1);
        } else {
            EXPECT_EQ(looks.told.load(), 0);
        }
    }
}

TEST(SchedulerPoll, AStopEndsAPause)
{
    TSchedulerState S;
    S.Set(SCHEDULER_PAUSE, kAllBranches);
    TList list;
    const TPollOutcome outcome = PollOnThread(S, {}, list, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        S.Set(SCHEDULER_STOP, kBranch);
    });
    EXPECT_EQ(outcome.verdict, TPollVerdict::Stop);
}

// A worker paused by its level and by the user waits on its pause byte; a
// stop written to the block wakes it all the same, however long its step (it
// would otherwise hold for ten minutes, past the twenty seconds it is given).
TEST(SchedulerPoll, AStopWakesAWorkerHeldByItsPauseByteDuringTheUserPause)
{
    const TSchedulerPollPolicy tenMinuteSteps{.userPauseStepMs = 600000};
    TSchedulerState S;
    S.Set(SCHEDULER_PAUSE, kAllBranches);
    std::atomic<std::uint8_t> pauseByte{1};
    TList list;
    auto polled = std::async(std::launch::async, [&] { return Poll(S, tenMinuteSteps, list, &pauseByte); });
    EXPECT_EQ(polled.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "the pause byte holds";
    S.StopAll();
    const bool bWoken = polled.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(bWoken) << "the stop did not wake the worker";
    // Unwoken, the worker is let go by its byte, so that the test ends instead of waiting out its step.
    if (!bWoken) {
        pauseByte = 0;
        platform::NotifyChange(&pauseByte);
    }
    EXPECT_EQ(polled.get().verdict, TPollVerdict::Stop);
}

// The pause byte of a worker its scheduler level paused holds the poll; a
// stop for the worker's branch, or an abort of the byte, ends it.
TEST(SchedulerPoll, APausedWorkerSeesAStop)
{
    TSchedulerState S;
    std::atomic<std::uint8_t> pauseByte{1};
    TList list;
    auto polled = std::async(std::launch::async, [&] { return Poll(S, {}, list, &pauseByte); });
    EXPECT_EQ(polled.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "the pause byte holds";
    S.StopAll();
    ASSERT_EQ(polled.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(polled.get().verdict, TPollVerdict::Stop);

    TSchedulerState aborted;
    pauseByte = 2;
    EXPECT_EQ(Poll(aborted, {}, list, &pauseByte).verdict, TPollVerdict::Stop);
    // A search that does not hold on the byte still sees its abort.
    EXPECT_EQ(Poll(aborted, {.bHoldOnPauseByte = false}, list, &pauseByte).verdict, TPollVerdict::Stop);
    pauseByte = 1;
    EXPECT_EQ(Poll(aborted, {.bHoldOnPauseByte = false}, list, &pauseByte).verdict, TPollVerdict::Go);
}

// A request written while a node serves a reorder is never overwritten by
// the node's consuming write: a stop stays a stop (for both ways of
// consuming), and a pause is held and then resumed.
TEST(SchedulerPoll, ARequestMadeWhileAReorderIsServedIsKept)
{
    for (bool bRestore : {true, false}) {
        TSchedulerState S;
        S.RequestReorder(kAllBranches, kPlies, 1);
        TList list;
        const TSchedulerPollPolicy policy{.bRestoreSaved = bRestore};
        const TPollOutcome outcome = PollSchedulerState(S, {kBranch, kPlies, nullptr}, policy, [&](const TSchedulerRequest& r) {
            list.Serve(r);
            S.StopAll();
        });
        EXPECT_EQ(outcome.verdict, TPollVerdict::Stop);
        EXPECT_TRUE(S.IsStopForAll()) << "restore " << bRestore;
        EXPECT_EQ(list.entries, (std::vector<int>{1, 0, 2, 3, 4}));
    }

    TSchedulerState S;
    S.RequestReorder(kAllBranches, kPlies, 1);
    std::atomic<bool> resumed{false};
    std::thread resumer;
    const TPollOutcome outcome = PollSchedulerState(S, {kBranch, kPlies, nullptr}, {}, [&](const TSchedulerRequest&) {
        S.Set(SCHEDULER_PAUSE, kAllBranches);
        resumer = std::thread([&] { Resume(S, resumed); });
    });
    resumer.join();
    EXPECT_EQ(outcome.verdict, TPollVerdict::Go);
    EXPECT_TRUE(resumed) << "the pause that came during the serve was not held";
    EXPECT_EQ(S.State(), SCHEDULER_NORMAL);
}

// A stop of another branch placed while a reorder is served is waited out,
// and the saved state comes back once it is released; a stop for the
// poller's own branch ends the poll.
TEST(SchedulerPoll, ABranchStopDuringAServeIsWaitedOutOrEndsThePoll)
{
    TSchedulerState S;
    S.Set(SCHEDULER_PAUSE, 9);
    S.RequestReorder(kAllBranches, kPlies, 0);
    std::thread releaser;
    std::atomic<bool> released{false};
    const TPollOutcome outcome = PollSchedulerState(S, {kBranch, kPlies, nullptr}, {}, [&](const TSchedulerRequest&) {
        ASSERT_TRUE(S.TrySet(SCHEDULER_STOP, 7));
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            released = true;
            S.ReleaseBranchStop();
        });
    });
    releaser.join();
    EXPECT_EQ(outcome.verdict, TPollVerdict::Go);
    EXPECT_TRUE(released);
    EXPECT_EQ(S.State(), SCHEDULER_PAUSE) << "the saved pause comes back";
    EXPECT_EQ(S.Owner(), 9);

    TSchedulerState own;
    own.RequestReorder(kAllBranches, kPlies, 0);
    const TPollOutcome stopped = PollSchedulerState(own, {kBranch, kPlies, nullptr}, {}, [&](const TSchedulerRequest&) {
        ASSERT_TRUE(own.TrySet(SCHEDULER_STOP, kBranch));
    });
    EXPECT_EQ(stopped.verdict, TPollVerdict::Stop);
    EXPECT_TRUE(own.IsStopOfBranch(kBranch));
}

// The poll's waits, their lengths, and the other branch's stop lifted from
// another thread once the poll waits for the first time.
std::atomic<int> g_nPollWaits{0};
std::atomic<int> g_nOtherPollWaits{0};
TSchedulerState* g_pHeldState = nullptr;
std::thread g_stopLifter;
void LiftTheStopAtTheFirstWait(int ms)
{
    if (ms != kPollPauseByteMs)
        ++g_nOtherPollWaits;
    if (g_nPollWaits++ == 0)
        g_stopLifter = std::thread([] { g_pHeldState->ReleaseBranchStop(); });
}

// While another branch's stop keeps a served reorder from being consumed, the
// poll waits on the block, each wait bounded by the pause byte's step, and
// goes on once the stop is lifted by another thread.
TEST(SchedulerPoll, AServeHeldByAnotherBranchsStopWaitsOnTheBlockUntilTheStopIsLifted)
{
    TSchedulerState S;
    S.RequestReorder(kAllBranches, kPlies, 0);
    g_pHeldState = &S;
    g_nPollWaits = 0;
    g_nOtherPollWaits = 0;
    SetPollSleepObserverForTesting(&LiftTheStopAtTheFirstWait);
    // A poll that looks again without ever waiting is let go after a while, to fail below rather than hang.
    std::promise<void> pollEnded;
    std::thread fallback([&S, ended = pollEnded.get_future()] {
        if (ended.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
            S.ReleaseBranchStop();
    });
    const TPollOutcome outcome = PollSchedulerState(S, {kBranch, kPlies, nullptr}, {}, [&](const TSchedulerRequest&) {
        ASSERT_TRUE(S.TrySet(SCHEDULER_STOP, 7));
    });
    pollEnded.set_value();
    fallback.join();
    SetPollSleepObserverForTesting(nullptr);
    ASSERT_TRUE(g_stopLifter.joinable()) << "the poll never waited while the other branch's stop stood";
    g_stopLifter.join();
    EXPECT_EQ(outcome.verdict, TPollVerdict::Go);
    EXPECT_EQ(g_nOtherPollWaits.load(), 0) << "a wait longer than the pause byte's step";
    EXPECT_EQ(S.State(), SCHEDULER_NORMAL);
}

// A stop for another branch written as a new request (the unconditional
// write, not a holder's stop) while a reorder is served: no holder would ever
// lift it, so the poll does not wait for it, goes on, and the stop stays for
// its branch.
TEST(SchedulerPoll, ANewStopRequestForAnotherBranchDuringAServeIsNotWaitedFor)
{
    TSchedulerState T;
    T.RequestReorder(kAllBranches, kPlies, 1);
    TList served;
    std::promise<TPollOutcome> result;
    std::thread poller([&] {
        result.set_value(PollSchedulerState(T, {kBranch, kPlies, nullptr}, {},
                                            [&](const TSchedulerRequest& r) {
                                                served.Serve(r);
                                                T.Set(SCHEDULER_STOP, 7);
                                            }));
    });
    std::future<TPollOutcome> polled = result.get_future();
    if (polled.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        T.StopAll();
        poller.join();
        FAIL() << "the poll waited for a stop that nothing lifts";
    }
    poller.join();
    EXPECT_EQ(polled.get().verdict, TPollVerdict::Go);
    EXPECT_TRUE(T.IsStopOfBranch(7));
    EXPECT_EQ(served.entries, (std::vector<int>{1, 0, 2, 3, 4}));
}

// A reorder requested again before the first one was served replaces it:
// the node serves it once, the state made before the first request comes
// back, and the next poll takes the next entry (a served request that put a
// reorder back would be served again before every entry, without end).
TEST(SchedulerPoll, AReorderRequestedTwiceIsServedOnce)
{
    for (const std::int16_t first : {kBranch, kAllBranches}) {
        TSchedulerState S;
        S.Set(SCHEDULER_PAUSE, 9);
        S.RequestReorder(first, kPlies, 2);
        S.RequestReorder(kBranch, kPlies, 2);
        TList list;
        EXPECT_EQ(Poll(S, {}, list).verdict, TPollVerdict::Go);
        EXPECT_EQ(list.entries, (std::vector<int>{1, 2, 3, 4, 0}));
        EXPECT_EQ(S.State(), SCHEDULER_PAUSE) << "first owner " << first;
        EXPECT_EQ(S.Owner(), 9);
        list.next = 1;
        EXPECT_EQ(Poll(S, {}, list).verdict, TPollVerdict::Go);
        EXPECT_EQ(list.entries, (std::vector<int>{1, 2, 3, 4, 0})) << "served a second time";
    }
}

// A branch stop that a reorder request saved and that ended meanwhile is not
// brought back when the request is served.
TEST(SchedulerPoll, AnEndedBranchStopIsNotRestored)
{
    TSchedulerState S;
    ASSERT_TRUE(S.TrySet(SCHEDULER_STOP, 7));
    S.RequestReorder(kAllBranches, kPlies, 0);
    S.ReleaseBranchStop();
    EXPECT_EQ(S.State(), SCHEDULER_REORDER) << "the request itself stays";
    TList list;
    EXPECT_EQ(Poll(S, {}, list).verdict, TPollVerdict::Go);
    EXPECT_EQ(S.State(), SCHEDULER_NORMAL);
}

// A thread that gave up searches below a reorder's level keeps giving them
// up, and its node at the level serves the request, even when another
// thread consumed the shared request meanwhile; the serving consumes it
// only while it still stands.
TEST(SchedulerPoll, AnAbandonedReorderIsServedAtItsLevelInTheThreadThatAbandonedIt)
{
    TSchedulerState S;
    S.RequestReorder(kAllBranches, kPlies + 2, 1);
    TAbandonedReorder abandoned;
    TList below;
    const auto poll = [&](std::uint16_t plies, TList& list) {
        return PollSchedulerState(S, {kBranch, plies, nullptr, &abandoned}, {},
                                  [&list](const TSchedulerRequest& request) { list.Serve(request); });
    };
    EXPECT_EQ(poll(kPlies, below).verdict, TPollVerdict::AboveLevel);
    EXPECT_EQ(abandoned.Level(), kPlies + 2);
    // Another thread serves the shared request.
    TList elsewhere;
    EXPECT_EQ(PollSchedulerState(S, {5, kPlies + 2, nullptr}, {}, [&](const TSchedulerRequest& r) { elsewhere.Serve(r); }).verdict,
              TPollVerdict::Go);
    EXPECT_EQ(S.State(), SCHEDULER_NORMAL);
    // This thread's nodes below the level still give up, and the node at the level serves it.
    EXPECT_EQ(poll(kPlies + 1, below).verdict, TPollVerdict::AboveLevel);
    TList atLevel;
    EXPECT_EQ(poll(kPlies + 2, atLevel).verdict, TPollVerdict::Go);
    EXPECT_EQ(atLevel.entries, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_FALSE(abandoned.IsSet());
    EXPECT_EQ(S.State(), SCHEDULER_NORMAL);
    // A pause written since is not overwritten by the late serving.
    S.RequestReorder(kAllBranches, kPlies + 2, 1);
    EXPECT_EQ(poll(kPlies, below).verdict, TPollVerdict::AboveLevel);
    S.Set(SCHEDULER_PAUSE, 9);
    TList late;
    EXPECT_EQ(poll(kPlies + 2, late).verdict, TPollVerdict::Go);
    EXPECT_EQ(S.State(), SCHEDULER_PAUSE);
    EXPECT_EQ(S.Owner(), 9);
}

} // namespace
