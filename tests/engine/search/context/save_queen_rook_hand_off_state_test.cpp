// The save-queen/rook hand-offs' fields are private (the compiler checks here
// that no code outside them writes an entry), and a hand-off is found by its
// position and its move only; every hand-off of a node is kept, whatever the
// nodes of the other plies hand off, until the next node of its ply opens it.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "engine/search/context/save_queen_rook_hand_off_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TSaveQueenRookHandOffState, m_aPlies);

namespace {

template <class T>
concept WritesPlyField = requires(T& t) { t.m_aPlies[0].nCount = 1; };
template <class T>
concept WritesThroughFind = requires(T& t) { t.Find(nullptr, TMove{})->wDeadline = 1; };

static_assert(!WritesPlyField<TSaveQueenRookHandOffState>);
static_assert(!WritesThroughFind<TSaveQueenRookHandOffState>);

TMove Reply(int from, int to) { return TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0}; }

TChessboard AtPlies(WORD plies)
{
    TChessboard position;
    position.m_shPliesLeft = plies;
    return position;
}

} // namespace

TEST(SaveQueenRookHandOffState, AHandOffIsFoundByItsPositionAndMoveAndForgotten)
{
    TChessboard a = AtPlies(10);
    TChessboard b = AtPlies(8);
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

TEST(SaveQueenRookHandOffState, EveryHandOffOfANodeIsKeptUntilItsPlyIsOpenedAgain)
{
    // A node hands off as many captures as can land on one square, then the
    // nodes below it (one per ply) hand off theirs: the node's are all there.
    TChessboard node = AtPlies(30);
    TSaveQueenRookHandOffState handOffs;
    handOffs.Open(&node);
    constexpr int kMine = TSaveQueenRookHandOffState::kHandOffsPerPly;
    for (int i = 0; i < kMine; ++i)
        handOffs.HandOff(&node, Reply(i, 63), static_cast<WORD>(i + 1));
    for (WORD plies = 2; plies < 30; plies += 2) {
        TChessboard below = AtPlies(plies);
        handOffs.Open(&below);
        for (int i = 0; i < kMine; ++i)
            handOffs.HandOff(&below, Reply(i, 62), 99);
    }
    // Forgetting one keeps the others.
    handOffs.Forget(&node, Reply(3, 63));
    for (int i = 0; i < kMine; ++i) {
        const auto* handOff = handOffs.Find(&node, Reply(i, 63));
        if (i == 3) {
            EXPECT_EQ(handOff, nullptr);
            continue;
        }
        ASSERT_NE(handOff, nullptr) << i;
        EXPECT_EQ(handOff->wDeadline, i + 1) << i;
    }
    // The next node of that ply, in the same slot, starts without them.
    handOffs.Open(&node);
    EXPECT_EQ(handOffs.Find(&node, Reply(0, 63)), nullptr);
    // Another position of the same plies left takes the ply over.
    handOffs.HandOff(&node, Reply(0, 63), 4);
    TChessboard other = AtPlies(30);
    handOffs.HandOff(&other, Reply(0, 63), 6);
    EXPECT_EQ(handOffs.Find(&node, Reply(0, 63)), nullptr);
    EXPECT_EQ(handOffs.Find(&other, Reply(0, 63))->wDeadline, 6);
}

// A copy holds every hand-off of the plies opened so far, and the plies above
// them stay empty whatever bytes their room held: a copy made into used
// memory, then handed off to far above, finds only what it was given.
TEST(SaveQueenRookHandOffState, ACopyHoldsTheOpenedPliesAndFindsNothingAboveThem)
{
    TChessboard low = AtPlies(2);
    TChessboard mid = AtPlies(9);
    TChessboard high = AtPlies(400);
    TSaveQueenRookHandOffState source;
    source.HandOff(&low, Reply(8, 16), 3);
    source.HandOff(&mid, Reply(9, 17), 4);

    alignas(TSaveQueenRookHandOffState) unsigned char room[sizeof(TSaveQueenRookHandOffState)];
    std::memset(room, 0x5A, sizeof room);
    auto* copy = new (room) TSaveQueenRookHandOffState(source);
    ASSERT_NE(copy->Find(&low, Reply(8, 16)), nullptr);
    EXPECT_EQ(copy->Find(&low, Reply(8, 16))->wDeadline, 3);
    ASSERT_NE(copy->Find(&mid, Reply(9, 17)), nullptr);
    EXPECT_EQ(copy->Find(&mid, Reply(9, 17))->wDeadline, 4);
    EXPECT_EQ(copy->Find(&high, Reply(8, 16)), nullptr);

    copy->HandOff(&high, Reply(1, 2), 9);
    EXPECT_EQ(copy->Find(&high, Reply(1, 2))->wDeadline, 9);
    EXPECT_EQ(copy->Find(&high, Reply(8, 16)), nullptr);
    // A ply between the opened ones and the new one starts empty too.
    TChessboard between = AtPlies(100);
    EXPECT_EQ(copy->Find(&between, Reply(0, 0)), nullptr);
    copy->Forget(&between, Reply(0, 0));
    EXPECT_EQ(copy->Find(&between, Reply(0, 0)), nullptr);

    // Cleared, the copy holds nothing; the source keeps its own.
    copy->Clear();
    EXPECT_EQ(copy->Find(&low, Reply(8, 16)), nullptr);
    EXPECT_NE(source.Find(&low, Reply(8, 16)), nullptr);
    copy->~TSaveQueenRookHandOffState();
}
