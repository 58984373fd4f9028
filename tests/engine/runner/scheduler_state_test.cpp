// The scheduler state: which conditional sets and restores are accepted, what
// they leave behind, and the writers that keep a stop for all standing.
#include <gtest/gtest.h>

#include "problems/scheduler_state.h"

namespace {

struct TStateBefore {
    std::uint8_t state;
    std::int16_t owner;
};

void Put(TSchedulerState& s, TStateBefore before)
{
    s.Set(before.state, before.owner);
}

TEST(SchedulerState, ConditionalSetFollowsItsTruthTable)
{
    struct Case {
        TStateBefore before;
        std::uint8_t state;
        std::int16_t owner;
        bool accepted;
        TStateBefore after;
    } cases[] = {
        // A stop for branch 7 against a stop of another branch, or of all: refused.
        {{3, 4}, 3, 7, false, {3, 4}},
        {{3, -1}, 3, 7, false, {3, -1}},
        // ... against a pause for all, a reorder or the normal state: accepted.
        {{1, -1}, 3, 7, true, {3, 7}},
        {{2, 5}, 3, 7, true, {3, 7}},
        {{0, -1}, 3, 7, true, {3, 7}},
        // A stop for all over a branch stop, and an equal request of the same owner.
        {{3, 4}, 3, -1, true, {3, -1}},
        {{3, 7}, 3, 7, true, {3, 7}},
        // A lower state is never set over a higher one.
        {{3, 7}, 1, 7, false, {3, 7}},
        {{2, -1}, 1, -1, false, {2, -1}},
        // Equal non-stop states: for all, or the same owner, overwrite the owner.
        {{1, 4}, 1, -1, true, {1, -1}},
        {{1, 4}, 1, 5, false, {1, 4}},
    };
    for (const Case& c : cases) {
        TSchedulerState s;
        Put(s, c.before);
        EXPECT_EQ(s.TrySet(c.state, c.owner), c.accepted)
            << int(c.before.state) << "," << c.before.owner << " <- " << int(c.state) << "," << c.owner;
        EXPECT_EQ(s.State(), c.after.state);
        EXPECT_EQ(s.Owner(), c.after.owner);
        EXPECT_EQ(s.IsSpinLockFree(), true);
    }
}

TEST(SchedulerState, RestoreIsRefusedWhileAnyStopStands)
{
    struct Case {
        TStateBefore before;
        bool accepted;
        TStateBefore after;
    } cases[] = {
        {{3, -1}, false, {3, -1}},
        {{3, 6}, false, {3, 6}},
        {{2, 6}, true, {1, 4}},
        {{0, -1}, true, {1, 4}},
    };
    for (const Case& c : cases) {
        TSchedulerState s;
        Put(s, c.before);
        EXPECT_EQ(s.Restore(1, 4), c.accepted) << int(c.before.state) << "," << c.before.owner;
        EXPECT_EQ(s.State(), c.after.state);
        EXPECT_EQ(s.Owner(), c.after.owner);
    }
}

TEST(SchedulerState, AReorderRequestSavesWhatItReplacesAndItsServerPutsItBack)
{
    TSchedulerState s;
    s.Set(SCHEDULER_PAUSE, 5);
    s.RequestReorder(kAllBranches, ResolveReorderLevel(kReorderAtFirstMoves, 9), 1);
    EXPECT_EQ(s.State(), SCHEDULER_REORDER);
    EXPECT_EQ(s.Owner(), kAllBranches);
    // Level 599 names the first moves, at the root's nine plies.
    EXPECT_EQ(s.ReorderLevel(), 9);
    EXPECT_EQ(s.ReorderAction(), 1);
    EXPECT_TRUE(s.Restore(static_cast<std::uint8_t>(s.SavedState()), s.SavedOwner()));
    EXPECT_EQ(s.State(), SCHEDULER_PAUSE);
    EXPECT_EQ(s.Owner(), 5);
}

// Level 599 (the window's skip of the first move) names the root's plies
// left, the plies of the first move under analysis, never the problem's move
// count: for an even count that is a black level deep in the tree. Every
// other level stands as given.
TEST(SchedulerState, TheFirstMovesLevelIsTheRootsPliesLeft)
{
    struct TCase {
        std::uint16_t level;
        std::uint16_t rootPlies;
        std::uint16_t resolved;
    };
    const TCase cases[] = {
        {kReorderAtFirstMoves, 7, 7},  // a mate in four: not 4
        {kReorderAtFirstMoves, 15, 15}, // a mate in eight: not 8
        {kReorderAtFirstMoves, 5, 5},  // a later position of a longer problem
        {kReorderAtFirstMoves, 6, 6},  // the defence search of a black position
        {4, 7, 4},
        {1, 31, 1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResolveReorderLevel(c.level, c.rootPlies), c.resolved) << c.level << " at " << c.rootPlies;
}

// A second reorder request over a pending one keeps what the first saved,
// with its own owner, level and action.
TEST(SchedulerState, AReorderOverAPendingReorderKeepsWhatTheFirstSaved)
{
    TSchedulerState s;
    s.Set(SCHEDULER_PAUSE, 5);
    s.RequestReorder(6, 4, 2);
    s.RequestReorder(7, 3, 1);
    EXPECT_EQ(s.State(), SCHEDULER_REORDER);
    EXPECT_EQ(s.Owner(), 7);
    EXPECT_EQ(s.ReorderLevel(), 3);
    EXPECT_EQ(s.ReorderAction(), 1);
    EXPECT_EQ(s.SavedState(), SCHEDULER_PAUSE);
    EXPECT_EQ(s.SavedOwner(), 5);
}

TEST(SchedulerState, EndOfABranchStopLowersAllButAStopForAll)
{
    const TStateBefore cases[][2] = {
        {{3, 4}, {0, 4}},
        {{3, -1}, {3, -1}},
        // A pause written after the stop is a newer request: it stays.
        {{1, 2}, {1, 2}},
    };
    for (const auto& c : cases) {
        TSchedulerState s;
        Put(s, c[0]);
        s.ReleaseBranchStop();
        EXPECT_EQ(s.State(), c[1].state);
        EXPECT_EQ(s.Owner(), c[1].owner);
    }
    // A root that served a reorder lowers only the reorder.
    TSchedulerState s;
    Put(s, {3, -1});
    s.EndReorderAtRoot();
    EXPECT_TRUE(s.IsStopForAll());
    Put(s, {2, -1});
    s.EndReorderAtRoot();
    EXPECT_EQ(s.State(), SCHEDULER_NORMAL);
}

// A driver's stop of one worker after a mate, and the request that comes
// back when the worker has ended.
TEST(SchedulerState, AWorkersStopAfterAMatePutsBackWhatWasInForce)
{
    struct Case {
        TStateBefore before;
        bool accepted;
        // Written while the worker's stop stood (state 255: nothing).
        TStateBefore meanwhile;
        TStateBefore after;
    } cases[] = {
        {{0, -1}, true, {255, 0}, {0, -1}},
        {{1, -1}, true, {255, 0}, {1, -1}},
        {{2, 5}, true, {255, 0}, {2, 5}},
        // The worker held the stop already (its own quantum): normal afterwards.
        {{3, 7}, true, {255, 0}, {0, 7}},
        // Refused over another branch's stop and a stop for all.
        {{3, 4}, false, {255, 0}, {3, 4}},
        {{3, -1}, false, {255, 0}, {3, -1}},
        // A stop for all or a user's pause written since stays.
        {{1, -1}, true, {3, -1}, {3, -1}},
        {{0, -1}, true, {1, -1}, {1, -1}},
        // Another branch's stop written since stays in force: its driver waits for its worker.
        {{0, -1}, true, {3, 4}, {3, 4}},
        {{1, -1}, true, {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        TSchedulerState s;
        Put(s, c.before);
        TSchedulerRequest previous;
        ASSERT_EQ(s.TrySetBranchStopKeeping(7, previous), c.accepted) << int{c.before.state} << " " << c.before.owner;
        if (!c.accepted) {
            EXPECT_EQ(s.State(), c.before.state);
            EXPECT_EQ(s.Owner(), c.before.owner);
            continue;
        }
        EXPECT_TRUE(s.IsStopOfBranch(7));
        if (c.meanwhile.state != 255)
            Put(s, c.meanwhile);
        s.PutBackAfterBranchStop(7, previous);
        EXPECT_EQ(s.State(), c.after.state) << int{c.before.state} << " " << c.before.owner;
        EXPECT_EQ(s.Owner(), c.after.owner) << int{c.before.state} << " " << c.before.owner;
    }
    // A reorder request that came during the stop saved it: it saves the earlier request instead.
    TSchedulerState s;
    Put(s, {1, -1});
    TSchedulerRequest previous;
    ASSERT_TRUE(s.TrySetBranchStopKeeping(7, previous));
    s.RequestReorder(-1, 3, 0);
    s.PutBackAfterBranchStop(7, previous);
    EXPECT_EQ(s.State(), SCHEDULER_REORDER);
    EXPECT_EQ(s.SavedState(), SCHEDULER_PAUSE);
    EXPECT_EQ(s.SavedOwner(), -1);
}

TEST(SchedulerState, TheStopOfOneBranchEndsAloneWhenItsWorkerEnds)
{
    const TStateBefore cases[][2] = {
        {{3, 4}, {0, 4}},
        {{3, 5}, {3, 5}},
        {{3, -1}, {3, -1}},
        {{1, 4}, {1, 4}},
        {{2, 4}, {2, 4}},
    };
    for (const auto& c : cases) {
        TSchedulerState s;
        Put(s, c[0]);
        s.ReleaseStopOfBranch(4);
        EXPECT_EQ(s.State(), c[1].state);
        EXPECT_EQ(s.Owner(), c[1].owner);
    }
    TSchedulerState s;
    s.ReleaseStopOfBranch(-1);
    Put(s, {3, -1});
    s.ReleaseStopOfBranch(-1);
    EXPECT_TRUE(s.IsStopForAll());
}

TEST(SchedulerState, RequestsAddressTheirBranchOrAll)
{
    TSchedulerState s;
    s.Set(SCHEDULER_PAUSE, 5);
    EXPECT_TRUE(s.Addresses(5));
    EXPECT_FALSE(s.Addresses(4));
    s.Set(SCHEDULER_STOP, 7);
    EXPECT_TRUE(s.IsStopFor(7));
    EXPECT_FALSE(s.IsStopFor(5));
    EXPECT_FALSE(s.IsStopForAll());
    s.StopAll();
    EXPECT_TRUE(s.IsStopFor(5));
    EXPECT_TRUE(s.IsStopForAll());
}

} // namespace
