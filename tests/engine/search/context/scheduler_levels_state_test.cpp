// The scheduler-level map and its lock are private (no code outside the
// record can write the map or take the lock, which the compiler checks here),
// and opening a level is one operation: the refusal is asked under the lock,
// the parent is the level entered under two plies less or, but for the first
// level, the nearest above, no level is made while twelve are open, and the level made
// is entered under its plies.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/search/context/scheduler_levels_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TSchedulerLevelsState, m_mapSchedulerLevels);
TQ_RECORD_HAS_FIELD(TSchedulerLevelsState, m_csSchedulerLevels);

namespace {

template <class T>
concept WritesMapField = requires(T& t) { t.m_mapSchedulerLevels.clear(); };
template <class T>
concept TakesTheLock = requires(T& t) { t.m_csSchedulerLevels.Enter(); };

static_assert(!WritesMapField<TSchedulerLevelsState>);
static_assert(!TakesTheLock<TSchedulerLevelsState>);

// Stand-ins for levels: the record only keeps and hands back their addresses.
TSchedulerLevel* Level(int i)
{
    static char levels[32];
    return reinterpret_cast<TSchedulerLevel*>(&levels[i]);
}

// The parent a level opened at the plies is given (the level made is Level(plies)).
TSchedulerLevel* OpenAt(TSchedulerLevelsState& state, WORD plies, bool bFirst)
{
    TSchedulerLevel* given = Level(31);
    EXPECT_TRUE(state.OpenLevel(plies, bFirst, [] { return false; }, [&](TSchedulerLevel* parent) {
        given = parent;
        return Level(plies);
    }));
    return given;
}

std::vector<WORD> KeysOf(TSchedulerLevelsState& state)
{
    std::vector<WORD> keys;
    const std::atomic<BYTE> never{0};
    EXPECT_TRUE(state.VisitPatiently(never, [&](const TSchedulerLevelsState::TLevels& levels) {
        for (const auto& [plies, level] : levels) {
            EXPECT_EQ(level, Level(plies));
            keys.push_back(plies);
        }
    }));
    return keys;
}

TEST(SchedulerLevelsState, ALevelsParentIsTheLevelUnderTwoPliesLessElseTheNearestAboveButForTheFirst)
{
    TSchedulerLevelsState state;
    EXPECT_EQ(OpenAt(state, 24, true), nullptr);
    EXPECT_EQ(OpenAt(state, 22, false), Level(24));
    EXPECT_EQ(OpenAt(state, 18, false), Level(22));
    EXPECT_EQ(OpenAt(state, 20, true), Level(18)); // the entry under 18 wins over the first-level rule
    EXPECT_EQ(OpenAt(state, 12, true), nullptr);
    EXPECT_EQ(KeysOf(state), (std::vector<WORD>{12, 18, 20, 22, 24}));
    state.CloseLevel(18);
    EXPECT_EQ(OpenAt(state, 16, false), Level(20));
    EXPECT_EQ(KeysOf(state), (std::vector<WORD>{12, 16, 20, 22, 24}));
}

TEST(SchedulerLevelsState, NoLevelIsMadeWhenRefusedOrWhileTwelveAreOpen)
{
    TSchedulerLevelsState state;
    for (WORD p = 6; p < 6 + 2 * TSchedulerLevelsState::kMaxLevels; p += 2)
        OpenAt(state, p, false);
    ASSERT_EQ(state.Count(), TSchedulerLevelsState::kMaxLevels);
    bool bBuilt = false;
    const auto build = [&](TSchedulerLevel*) {
        bBuilt = true;
        return Level(2);
    };
    EXPECT_TRUE(state.OpenLevel(2, false, [] { return false; }, build));
    EXPECT_FALSE(bBuilt);
    state.CloseLevel(6);
    EXPECT_FALSE(state.OpenLevel(2, false, [] { return true; }, build));
    EXPECT_FALSE(bBuilt);
    EXPECT_EQ(state.Count(), TSchedulerLevelsState::kMaxLevels - 1);
}

// The refusal is asked, and the map read, while the lock is held: a
// scheduler thread cannot visit the levels meanwhile; while the level is
// built it can.
TEST(SchedulerLevelsState, TheCheckAndTheEntryAreMadeUnderTheLock)
{
    TSchedulerLevelsState state;
    const auto visitFromAnotherThread = [&] {
        std::atomic<BYTE> giveUp{1};
        bool bVisited = false;
        std::thread other([&] { bVisited = state.VisitPatiently(giveUp, [](const TSchedulerLevelsState::TLevels&) {}); });
        other.join();
        return bVisited;
    };
    bool bVisitedWhileChecked = true;
    bool bVisitedWhileBuilt = false;
    EXPECT_TRUE(state.OpenLevel(
        20, true,
        [&] {
            bVisitedWhileChecked = visitFromAnotherThread();
            return false;
        },
        [&](TSchedulerLevel*) {
            bVisitedWhileBuilt = visitFromAnotherThread();
            return Level(20);
        }));
    EXPECT_FALSE(bVisitedWhileChecked);
    EXPECT_TRUE(bVisitedWhileBuilt);
    EXPECT_TRUE(visitFromAnotherThread());
}

} // namespace
