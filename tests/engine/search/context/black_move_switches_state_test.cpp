// The black-move switches' fields are private (the compiler checks here that
// no code outside them writes one), and each operation sets only its own switch.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/black_move_switches_state.h"
#include "support/record_probes.h"

// These names must match the ones in the concepts below. A requires-expression is false for a
// private member and just as false for a name that doesn't exist, so after a rename the negated
// asserts alone would still hold while checking nothing.
TQ_RECORD_HAS_FIELD(TBlackMoveSwitchesState, m_bSkipOtherPromotions);
TQ_RECORD_HAS_FIELD(TBlackMoveSwitchesState, m_shBlockBlackPawnsLevel);
TQ_RECORD_HAS_FIELD(TBlackMoveSwitchesState, m_bKeyFigureTestGuard);

namespace {

// The write is tried on a template parameter, so a private member makes the concept false instead
// of stopping the compile.
template <class T>
concept WritesSkipField = requires(T& t) { t.m_bSkipOtherPromotions = 1; };
template <class T>
concept WritesPawnLevelField = requires(T& t) { t.m_shBlockBlackPawnsLevel = 1; };
template <class T>
concept WritesGuardField = requires(T& t) { t.m_bKeyFigureTestGuard = 1; };

static_assert(!WritesSkipField<TBlackMoveSwitchesState>);
static_assert(!WritesPawnLevelField<TBlackMoveSwitchesState>);
static_assert(!WritesGuardField<TBlackMoveSwitchesState>);
static_assert(std::is_trivially_copyable_v<TBlackMoveSwitchesState>);

} // namespace

TEST(BlackMoveSwitchesState, AFreshRecordHasEverySwitchOff)
{
    const TBlackMoveSwitchesState switches;
    EXPECT_FALSE(switches.SkipsOtherPromotions());
    EXPECT_FALSE(switches.IsBlackPawnBlockSet());
    // -1 is the level read while no block is set, which leaves 0 free as a real level.
    EXPECT_EQ(switches.BlockBlackPawnsLevel(), -1);
    EXPECT_FALSE(switches.InKeyFigureTest());
}

TEST(BlackMoveSwitchesState, EachOperationSetsOnlyItsOwnSwitch)
{
    TBlackMoveSwitchesState switches;
    switches.SetSkipOtherPromotions(true);
    EXPECT_TRUE(switches.SkipsOtherPromotions());
    EXPECT_FALSE(switches.IsBlackPawnBlockSet());
    // Level 0 is the edge case: it must count as set, so the test for a block cannot be whether
    // the level is nonzero.
    switches.BlockBlackPawnsAt(0);
    EXPECT_TRUE(switches.IsBlackPawnBlockSet());
    EXPECT_EQ(switches.BlockBlackPawnsLevel(), 0);
    switches.EnterKeyFigureTest();
    EXPECT_TRUE(switches.InKeyFigureTest());
    // Read again after the other two switches were turned on, to show that neither operation
    // disturbed the first.
    EXPECT_TRUE(switches.SkipsOtherPromotions());

    switches.ClearSkipOtherPromotions();
    switches.UnblockBlackPawns();
    switches.LeaveKeyFigureTest();
    EXPECT_FALSE(switches.SkipsOtherPromotions());
    EXPECT_FALSE(switches.IsBlackPawnBlockSet());
    EXPECT_FALSE(switches.InKeyFigureTest());
}
