// The immobility state's fields are private (no code outside it can write
// one, which the compiler checks here for the count, the square list, the
// still-blocked counts and the watch list), and its root summary sets what it names.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/heuristics/mobility/immobility_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TImmobilityState, m_nImmobileFigures);
TQ_RECORD_HAS_FIELD(TImmobilityState, m_aImmobileFigureSquares);

namespace {

template <class T>
concept WritesCountField = requires(T& t) { t.m_nImmobileFigures = 1; };
template <class T>
concept WritesSquareListField = requires(T& t) { t.m_aImmobileFigureSquares[0] = 1; };
template <class T>
concept WritesSquareListThroughItsRead = requires(T& t) { t.ImmobileFigureSquares()[0] = 1; };
template <class T>
concept WritesStillBlockedCountsThroughTheirRead = requires(T& t) { t.StillBlockedCounts()[0] = 1; };
template <class T>
concept WritesWatchListThroughItsRead = requires(T& t) { t.WatchedBlackFigures().AddUnique(1); };

static_assert(!WritesCountField<TImmobilityState>);
static_assert(!WritesSquareListField<TImmobilityState>);
static_assert(!WritesSquareListThroughItsRead<TImmobilityState>);
static_assert(!WritesStillBlockedCountsThroughTheirRead<TImmobilityState>);
static_assert(!WritesWatchListThroughItsRead<TImmobilityState>);

// Each read the probes above try to write through compiles as a read, and a
// copy of a list it reads takes the write the probe tries.
template <class T>
concept ReadsSquareListThroughItsRead = requires(const T& t) { t.ImmobileFigureSquares()[0]; };
template <class T>
concept ReadsStillBlockedCountsThroughTheirRead = requires(const T& t) { t.StillBlockedCounts()[0]; };
template <class T>
concept ReadsWatchListThroughItsRead =
    requires(const T& t) {
        std::remove_cvref_t<decltype(t.WatchedBlackFigures())>{t.WatchedBlackFigures()}.AddUnique(1);
    };
static_assert(ReadsSquareListThroughItsRead<TImmobilityState>);
static_assert(ReadsStillBlockedCountsThroughTheirRead<TImmobilityState>);
static_assert(ReadsWatchListThroughItsRead<TImmobilityState>);
static_assert(std::is_trivially_copyable_v<TImmobilityState>);

} // namespace

TEST(ImmobilityState, TheRootSummarySetsTheCountsAndLeavesTheSquares)
{
    TImmobilityState state;
    state.RecordImmobileFigure(0, 10);
    state.RecordImmobileFigure(1, 20);
    state.RecordImmobilityRootSummary(2, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(state.ImmobileWhiteFigureCount(), 6);
    EXPECT_EQ(state.SecondPassFlag(), 0);
    state.MarkSecondPassListed();
    EXPECT_EQ(state.SecondPassFlag(), 1);
    EXPECT_EQ(state.ImmobileFigureCount(), 2);
    const BYTE expected[4] = {1, 2, 3, 4}; // queens, rooks, bishops, knights
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(state.StillBlockedCounts()[kind], expected[kind]) << kind;
    EXPECT_EQ(state.FiguresNotImmobileCount(), 5);
    EXPECT_TRUE(IsListedImmobile(state, 10));
    EXPECT_TRUE(IsListedImmobile(state, 20));
    EXPECT_FALSE(IsListedImmobile(state, 30));
    state.ForgetImmobileFigures();
    EXPECT_FALSE(IsListedImmobile(state, 10));
    EXPECT_EQ(state.StillBlockedCounts()[1], 2) << "forgetting the figures keeps the counts by kind";
}

TEST(ImmobilityState, ClearingTheWatchListDropsItsPawnFlag)
{
    TImmobilityState state;
    state.WatchBlackFigure(9);
    state.WatchBlackFigure(9);
    state.MarkWatchedFiguresPawnMobile();
    EXPECT_EQ(state.WatchedBlackFigures().Count(), 1);
    EXPECT_EQ(state.WatchedFiguresPawnFlag(), 1);
    state.ClearWatchedBlackFigures();
    EXPECT_EQ(state.WatchedBlackFigures().Count(), 0);
    EXPECT_EQ(state.WatchedFiguresPawnFlag(), 0);
}
