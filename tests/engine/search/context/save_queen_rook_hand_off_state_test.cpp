// The save-queen/rook hand-offs' fields are private (the compiler checks here
// that no code outside them writes an entry or the round-robin index), and a
// hand-off is found by its position and its move only, overwritten round-robin.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/save_queen_rook_hand_off_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TSaveQueenRookHandOffState, m_aHandOffs);
TQ_RECORD_HAS_FIELD(TSaveQueenRookHandOffState, m_nNext);

namespace {

template <class T>
concept WritesEntryField = requires(T& t) { t.m_aHandOffs[0].wDeadline = 1; };
template <class T>
concept WritesNextField = requires(T& t) { t.m_nNext = 1; };
template <class T>
concept WritesThroughFind = requires(T& t) { t.Find(nullptr, TMove{})->wDeadline = 1; };

static_assert(!WritesEntryField<TSaveQueenRookHandOffState>);
static_assert(!WritesNextField<TSaveQueenRookHandOffState>);
static_assert(!WritesThroughFind<TSaveQueenRookHandOffState>);
static_assert(std::is_trivially_copyable_v<TSaveQueenRookHandOffState>);

TMove Reply(int from, int to) { return TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0}; }

} // namespace

TEST(SaveQueenRookHandOffState, AHandOffIsFoundByItsPositionAndMoveAndForgotten)
{
    TChessboard a;
    TChessboard b;
    TSaveQueenRookHandOffState handOffs;
    EXPECT_EQ(handOffs.Find(&a, Reply(8, 16)), nullptr);
    handOffs.HandOff(&a, Reply(8, 16), 5);
    handOffs.HandOff(&b, Reply(8, 16), 7);
    ASSERT_NE(handOffs.Find(&a, Reply(8, 16)), nullptr);
    EXPECT_EQ(handOffs.Find(&a, Reply(8, 16))->wDeadline, 5);
    EXPECT_EQ(handOffs.Find(&b, Reply(8, 16))->wDeadline, 7);
    EXPECT_EQ(handOffs.Find(&a, Reply(8, 24)), nullptr);
    EXPECT_EQ(handOffs.Find(nullptr, Reply(8, 16)), nullptr);
    // A second hand-off of the same reply replaces the first.
    handOffs.HandOff(&a, Reply(8, 16), 0);
    EXPECT_EQ(handOffs.Find(&a, Reply(8, 16))->wDeadline, 0);
    handOffs.Forget(&a, Reply(8, 16));
    EXPECT_EQ(handOffs.Find(&a, Reply(8, 16)), nullptr);
    EXPECT_NE(handOffs.Find(&b, Reply(8, 16)), nullptr);
}

TEST(SaveQueenRookHandOffState, TheOldestEntryIsOverwrittenWhenAllAreTaken)
{
    TChessboard a;
    TSaveQueenRookHandOffState handOffs;
    for (int i = 0; i < TSaveQueenRookHandOffState::kHandOffs; ++i)
        handOffs.HandOff(&a, Reply(0, 16 + i), static_cast<WORD>(i + 1));
    handOffs.HandOff(&a, Reply(1, 40), 99);
    EXPECT_EQ(handOffs.Find(&a, Reply(0, 16)), nullptr);
    EXPECT_EQ(handOffs.Find(&a, Reply(1, 40))->wDeadline, 99);
    EXPECT_EQ(handOffs.Find(&a, Reply(0, 17))->wDeadline, 2);
}
