// The tracked men's fields are private (the compiler checks here that no code
// outside them writes the count or a square), and Track appends up to the
// list's capacity.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/tracked_men_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TTrackedMenState, m_nTrackedMen);
TQ_RECORD_HAS_FIELD(TTrackedMenState, m_aTrackedMenRootSquares);

namespace {

template <class T>
concept WritesCountField = requires(T& t) { t.m_nTrackedMen = 1; };
template <class T>
concept WritesSquareField = requires(T& t) { t.m_aTrackedMenRootSquares[0] = 1; };

static_assert(!WritesCountField<TTrackedMenState>);
static_assert(!WritesSquareField<TTrackedMenState>);
static_assert(std::is_trivially_copyable_v<TTrackedMenState>);

} // namespace

TEST(TrackedMenState, MenAreTrackedInOrderUntilTheListIsFull)
{
    TTrackedMenState men;
    EXPECT_EQ(men.Count(), 0);
    int tracked = 0;
    while (men.Track(static_cast<BYTE>(40 + tracked)))
        ++tracked;
    EXPECT_EQ(tracked, TTrackedMenState::kCapacity);
    EXPECT_EQ(men.Count(), TTrackedMenState::kCapacity);
    EXPECT_EQ(men.RootSquare(0), 40);
    EXPECT_EQ(men.RootSquare(TTrackedMenState::kCapacity - 1), 40 + TTrackedMenState::kCapacity - 1);
}
