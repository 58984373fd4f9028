// The flight squares' field is private (the compiler checks here that no code
// outside the record writes a square), and a collection overwrites only as
// many squares as it counted.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/black_king_flights_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TBlackKingFlightsState, m_aSquares);

namespace {

template <class T>
concept WritesSquareField = requires(T& t) { t.m_aSquares[0] = 1; };

static_assert(!WritesSquareField<TBlackKingFlightsState>);
static_assert(std::is_trivially_copyable_v<TBlackKingFlightsState>);

} // namespace

TEST(BlackKingFlightsState, ACollectionOverwritesTheSquaresItCounted)
{
    TBlackKingFlightsState flights;
    const BYTE first[3] = {55, 62, 63};
    flights.Record(first, 3);
    const BYTE second[1] = {47};
    flights.Record(second, 1);
    EXPECT_EQ(flights.Flight(0), 47);
    EXPECT_EQ(flights.Flight(1), 62);
    EXPECT_EQ(flights.Flight(2), 63);
    flights.Record(second, 0);
    EXPECT_EQ(flights.Flight(0), 47);
}
