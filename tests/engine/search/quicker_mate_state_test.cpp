// The quicker-mate state's fields are private (no code outside it can write
// one, which the compiler checks here for the nesting, a gain and the start
// position), and its operations keep the bookkeeping of nested tests: a
// nested test puts back the gains of the test around it, the outermost one
// clears them, and a mate taken through the additional moves is credited with
// the allowance in force.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "engine/search/quicker_mate_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TQuickerMateState, m_nQuickerMateNesting);
TQ_RECORD_HAS_FIELD(TQuickerMateState, m_shQuickerMateExtraGain);
TQ_RECORD_HAS_FIELD(TQuickerMateState, m_pQuickerMateStartBoard);

namespace {

template <class T>
concept WritesNestingField = requires(T& t) { t.m_nQuickerMateNesting = 1; };
template <class T>
concept StepsNestingField = requires(T& t) { ++t.m_nQuickerMateNesting; };
template <class T>
concept WritesExtraGainField = requires(T& t) { t.m_shQuickerMateExtraGain = 1; };
template <class T>
concept WritesStartBoardField = requires(T& t) { t.m_pQuickerMateStartBoard = nullptr; };
template <class T>
concept WritesNestingThroughItsRead = requires(T& t) { t.QuickerMateNesting() = 1; };

static_assert(!WritesNestingField<TQuickerMateState>);
static_assert(!StepsNestingField<TQuickerMateState>);
static_assert(!WritesExtraGainField<TQuickerMateState>);
static_assert(!WritesStartBoardField<TQuickerMateState>);
static_assert(!WritesNestingThroughItsRead<TQuickerMateState>);

// Each read the probes above try to write through compiles as a read.
template <class T>
concept ReadsNestingThroughItsRead = requires(const T& t) { t.QuickerMateNesting(); };
static_assert(ReadsNestingThroughItsRead<TQuickerMateState>);
static_assert(std::is_trivially_copyable_v<TQuickerMateState>);

TEST(QuickerMateState, ANestedTestPutsBackTheOuterGainsAndTheOutermostClearsThem)
{
    TChessboard start;
    TQuickerMateState state;
    state.EnterQuickerMateTest(&start, 17);
    state.SetOutermostQuickerMateGain(4, false);
    state.AllowQuickerMateAdditionalMoves(2);
    const std::int16_t gain = state.QuickerMateGain();
    const std::int16_t extraGain = state.QuickerMateExtraGain();

    // A nested test keeps the outer start and adds its step to both gains.
    TChessboard inner;
    state.EnterQuickerMateTest(&inner, 9);
    state.AddNestedQuickerMateGain(3);
    EXPECT_EQ(state.QuickerMateNesting(), 2);
    EXPECT_EQ(state.QuickerMateStartBoard(), &start);
    EXPECT_EQ(state.QuickerMateStartPlies(), 17);
    EXPECT_EQ(state.QuickerMateGain(), 7);
    EXPECT_EQ(state.QuickerMateExtraGain(), 5);
    state.LeaveQuickerMateTest(gain, extraGain);
    EXPECT_EQ(state.QuickerMateNesting(), 1);
    EXPECT_EQ(state.QuickerMateGain(), 4);
    EXPECT_EQ(state.QuickerMateExtraGain(), 2);

    state.LeaveQuickerMateTest(0, 0);
    EXPECT_EQ(state.QuickerMateNesting(), 0);
    EXPECT_EQ(state.QuickerMateGain(), 0);
    EXPECT_EQ(state.QuickerMateExtraGain(), 0);
}

TEST(QuickerMateState, OnlyAMateTakenThroughTheAdditionalMovesIsCredited)
{
    struct Case {
        std::int16_t allowance;
        bool taken;
        std::int16_t credit;
    };
    const Case cases[] = {{3, false, 0}, {3, true, 3}, {0, true, 0}};
    for (const Case& c : cases) {
        TQuickerMateState state;
        state.EnterQuickerMateTest(nullptr, 21);
        state.AllowQuickerMateAdditionalMoves(c.allowance);
        if (c.taken)
            state.MarkQuickerMateAdditionalTaken();
        state.RecordQuickerMateCredit();
        state.LeaveQuickerMateTest(0, 0);
        EXPECT_EQ(state.QuickerMateCredit(), c.credit) << "allowance " << c.allowance << " taken " << c.taken;
        state.ForgetQuickerMateCredit();
        EXPECT_EQ(state.QuickerMateCredit(), 0);
    }
}

} // namespace
