#include "problems/found_key_move_block.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/record_probes.h"

// The counters are private: nothing but the block's operations moves them.
TQ_RECORD_HAS_FIELD(TFoundKeyMoveBlock, m_published);
TQ_RECORD_HAS_FIELD(TFoundKeyMoveBlock, m_reserved);
template <class T>
concept WritesPublishedCount = requires(T& t) { t.m_published = 1; };
static_assert(!WritesPublishedCount<TFoundKeyMoveBlock>);

namespace {

TMove MoveAt(int i) { return TMove{static_cast<BYTE>(i / 64), static_cast<BYTE>(i % 64), 0, 0}; }

TEST(FoundKeyMoveBlock, AClaimedBlockStartsEmptyAndIsFreeAgainOnlyAfterItsRelease)
{
    TFoundKeyMoveBlock block;
    ASSERT_TRUE(block.TryClaim());
    block.Publish(MoveAt(10));
    EXPECT_FALSE(block.TryClaim()); // in use: the entries stay
    EXPECT_EQ(block.PublishedCount(), 1);
    block.Release();
    EXPECT_FALSE(block.IsInUse());
    ASSERT_TRUE(block.TryClaim());
    EXPECT_TRUE(block.IsInUse());
    EXPECT_EQ(block.ReservedCount(), 0);
    EXPECT_EQ(block.PublishedCount(), 0);
    EXPECT_FALSE(block.Contains(MoveAt(10)));
}

// The moves are compared by from, to and promotion type; the order key is not.
TEST(FoundKeyMoveBlock, APublishedMoveIsFoundByItsSquaresAndPromotion)
{
    TFoundKeyMoveBlock block;
    ASSERT_TRUE(block.TryClaim());
    const TMove e2e4{12, 28, 0, 5};
    const TMove b7b8q{49, 57, TYPE_QUEEN, 0};
    EXPECT_FALSE(block.Contains(e2e4));
    block.Publish(e2e4);
    EXPECT_TRUE(block.Contains(TMove{12, 28, 0, 0}));
    EXPECT_FALSE(block.Contains(b7b8q));
    block.Publish(b7b8q);
    EXPECT_TRUE(block.Contains(b7b8q));
    EXPECT_FALSE(block.Contains(TMove{49, 57, TYPE_KNIGHT, 0}));
    EXPECT_FALSE(block.Contains(TMove{28, 12, 0, 0}));
}

// 1,020 bytes of entries hold 255 moves: a full block keeps them and takes no more.
TEST(FoundKeyMoveBlock, AFullBlockKeepsItsEntriesAndTakesNoMore)
{
    TFoundKeyMoveBlock block;
    ASSERT_TRUE(block.TryClaim());
    for (int i = 0; i < 300; ++i)
        block.Publish(MoveAt(i));
    EXPECT_EQ(block.ReservedCount(), TFoundKeyMoveBlock::kCapacity);
    EXPECT_EQ(block.PublishedCount(), TFoundKeyMoveBlock::kCapacity);
    EXPECT_TRUE(block.Contains(MoveAt(0)));
    EXPECT_TRUE(block.Contains(MoveAt(254)));
    EXPECT_FALSE(block.Contains(MoveAt(255)));
}

// Readers that hold no lock see only whole entries: every move they find
// published was published, and a move found stays found.
TEST(FoundKeyMoveBlock, ReadersWithoutALockSeeOnlyPublishedMoves)
{
    TFoundKeyMoveBlock block;
    ASSERT_TRUE(block.TryClaim());
    std::atomic<bool> bDone{false};
    std::atomic<int> faults{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!bDone.load()) {
                const int published = block.PublishedCount();
                if (published > block.ReservedCount())
                    ++faults;
                for (int i = 0; i < published; ++i)
                    if (!block.Contains(MoveAt(i)))
                        ++faults;
                if (block.Contains(MoveAt(TFoundKeyMoveBlock::kCapacity)))
                    ++faults;
            }
        });
    for (int i = 0; i < TFoundKeyMoveBlock::kCapacity; ++i)
        block.Publish(MoveAt(i));
    bDone = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(block.PublishedCount(), TFoundKeyMoveBlock::kCapacity);
}

} // namespace
