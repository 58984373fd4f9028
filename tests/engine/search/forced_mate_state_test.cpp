// The forced-mate state's fields are private (no code outside it can write one,
// which the compiler checks here for the level, the custom mode and the first
// move, also through its reads), and the operations that write more than one
// field at once write exactly those.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/forced_mate_state.h"
#include "support/record_probes.h"

// A requires expression is also false when the name in it doesn't exist, so the negative
// assertions below mean something only for names the record really has. A field renamed in the
// record has to be renamed here and in its concept together.
TQ_RECORD_HAS_FIELD(TForcedMateState, m_nFFMLevel);
TQ_RECORD_HAS_FIELD(TForcedMateState, m_bFFMCustom);
TQ_RECORD_HAS_FIELD(TForcedMateState, m_moveFFMFirst);

namespace {

template <class T>
concept WritesLevelField = requires(T& t) { t.m_nFFMLevel = 1; };
template <class T>
concept WritesCustomModeField = requires(T& t) { t.m_bFFMCustom = 1; };
template <class T>
concept WritesFirstMoveField = requires(T& t) { t.m_moveFFMFirst = TMove{}; };
// Assigning to a class object returned by plain value normally compiles, unlike for a built-in
// type. For a move, then, this probe also turns on the read giving something const, whereas for
// the level a return by value is enough.
template <class T>
concept WritesFirstMoveThroughItsRead = requires(T& t) { t.ForcedMateFirstMove() = TMove{}; };
template <class T>
concept WritesLevelThroughItsRead = requires(T& t) { t.ForcedMateLevel() = 1; };

static_assert(!WritesLevelField<TForcedMateState>);
static_assert(!WritesCustomModeField<TForcedMateState>);
static_assert(!WritesFirstMoveField<TForcedMateState>);
static_assert(!WritesFirstMoveThroughItsRead<TForcedMateState>);
static_assert(!WritesLevelThroughItsRead<TForcedMateState>);

// Each read the probes above try to write through compiles as a read.
template <class T>
concept ReadsFirstMoveThroughItsRead = requires(const T& t) { t.ForcedMateFirstMove(); };
template <class T>
concept ReadsLevelThroughItsRead = requires(const T& t) { t.ForcedMateLevel(); };
static_assert(ReadsFirstMoveThroughItsRead<TForcedMateState>);
static_assert(ReadsLevelThroughItsRead<TForcedMateState>);
static_assert(std::is_trivially_copyable_v<TForcedMateState>);

// Every field given a value none of the operations below writes, so that a
// field an operation should leave alone shows it.
TForcedMateState Marked()
{
    // The arguments are, in order: level 6, relaxations 4, first level 3, king-zone captures 1,
    // verification source 2, second verification 1, preliminary pass 1 and the saved mask. Source
    // 2 is none of the 1, 0 and -1 that the verification choices write.
    TForcedMateState state;
    state.RestoreForcedMateSettings(6, 4, 3, 1, 2, 1, 1, 0x55u);
    // Differs from the 4 relaxations in force, so a copy of those into the custom ones shows as 9
    // turning into 4.
    state.SetForcedMateCustomRelaxations(9);
    return state;
}

} // namespace

TEST(ForcedMateState, ANewStateStartsAtLevelTwoWithAPartialSourceAndNothingElse)
{
    const TForcedMateState state;
    EXPECT_EQ(state.ForcedMateLevel(), 2);
    EXPECT_EQ(state.ForcedMateFirstLevel(), 0);
    EXPECT_EQ(state.ForcedMateRelaxations(), 0);
    EXPECT_EQ(state.VerifyHeuristicsSource(), -1);
    EXPECT_EQ(state.ForcedMateCustomMode(), 0);
    EXPECT_EQ(state.PreliminaryForcedMate(), 0);
    EXPECT_EQ(state.ForcedMateKingZoneCaptures(), 0);
    EXPECT_EQ(state.ForcedMateCustomRelaxations(), 0);
    EXPECT_EQ(state.SurroundedKingSwapKeptOff(), 0);
}

TEST(ForcedMateState, TheCustomModeTakesTheRelaxationsAndLeavesAsAsked)
{
    TForcedMateState state = Marked();
    state.EnterForcedMateCustomMode();
    EXPECT_EQ(state.ForcedMateCustomMode(), 1);
    EXPECT_EQ(state.ForcedMateCustomRelaxations(), 4) << "the relaxations in force";
    EXPECT_EQ(state.ForcedMateLevel(), 6);

    // Copied while the custom mode is on, so that both ways of leaving it start from the same
    // entered state.
    TForcedMateState plain = state;
    plain.LeaveForcedMateCustomMode();
    EXPECT_EQ(plain.ForcedMateCustomMode(), 0);
    EXPECT_EQ(plain.ForcedMateLevel(), 6) << "the level stays";

    // The level goes from 6 to the first level, 3, and the first level itself is kept.
    state.LeaveForcedMateCustomModeAtFirstLevel();
    EXPECT_EQ(state.ForcedMateCustomMode(), 0);
    EXPECT_EQ(state.ForcedMateLevel(), 3) << "back at the first level";
    EXPECT_EQ(state.ForcedMateFirstLevel(), 3);

    // Switching on acts like entering and takes over the 4 relaxations in force; switching off
    // leaves the custom ones at 9.
    for (const bool custom : {true, false}) {
        TForcedMateState set = Marked();
        set.SetForcedMateCustomMode(custom);
        EXPECT_EQ(set.ForcedMateCustomMode(), custom ? 1 : 0);
        EXPECT_EQ(set.ForcedMateCustomRelaxations(), custom ? 4 : 9) << custom;
    }
}

TEST(ForcedMateState, EachVerificationChoiceWritesItsSourceAndThePreliminaryPass)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*choose)(TForcedMateState&);
        signed char source;
        // Marked starts this at 1, so a row expecting 0 proves that the choice clears it.
        BYTE preliminary;
        BYTE secondVerification;
    };
    const Case cases[] = {
        {"always", [](TForcedMateState& s) { s.VerifyHeuristicsAlways(); }, 1, 0, 0},
        {"never", [](TForcedMateState& s) { s.VerifyHeuristicsNever(); }, 0, 0, 1},
        {"partially", [](TForcedMateState& s) { s.VerifyHeuristicsPartially(false); }, -1, 0, 1},
        {"partially with the edge pass", [](TForcedMateState& s) { s.VerifyHeuristicsPartially(true); }, -1, 1, 1},
    };
    for (const Case& c : cases) {
        // A new marked state for each row, so no choice sees what the one before it wrote.
        TForcedMateState state = Marked();
        c.choose(state);
        EXPECT_EQ(state.VerifyHeuristicsSource(), c.source) << c.name;
        EXPECT_EQ(state.PreliminaryForcedMate(), c.preliminary) << c.name;
        EXPECT_EQ(state.SecondHeuristicsVerification(), c.secondVerification) << c.name;
        EXPECT_EQ(state.MaskSavedForPreliminaryForcedMate(), 0x55u) << c.name;
        EXPECT_EQ(state.ForcedMateLevel(), 6) << c.name;
    }
}

TEST(ForcedMateState, RestoredSettingsComeBackFieldByField)
{
    TForcedMateState state;
    // Level 7, relaxations 2 and first level 5 all differ, so two of them swapped on the way in
    // would show.
    state.RestoreForcedMateSettings(7, 2, 5, 1, -1, 1, 1, 0x1234u);
    EXPECT_EQ(state.ForcedMateLevel(), 7);
    EXPECT_EQ(state.ForcedMateRelaxations(), 2);
    EXPECT_EQ(state.ForcedMateFirstLevel(), 5);
    EXPECT_EQ(state.ForcedMateKingZoneCaptures(), 1) << "the captures round the king the generators read";
    EXPECT_EQ(state.VerifyHeuristicsSource(), -1);
    EXPECT_EQ(state.SecondHeuristicsVerification(), 1);
    EXPECT_EQ(state.PreliminaryForcedMate(), 1);
    EXPECT_EQ(state.MaskSavedForPreliminaryForcedMate(), 0x1234u);
    EXPECT_EQ(state.ForcedMateCustomMode(), 0) << "the custom mode is no saved setting";
}
