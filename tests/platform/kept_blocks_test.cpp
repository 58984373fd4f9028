// Freed blocks kept for the next taker: as many as are kept, handed back
// before any new one is made, and the rest left to their owner to free.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kept_blocks.h"

namespace {

TEST(KeptBlocks, KeepsUpToItsCountAndHandsTheKeptBlocksBack)
{
    TKeptBlocks<int, 2> kept;
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(kept.TakeKept(), nullptr) << "nothing kept yet";
    EXPECT_TRUE(kept.Keep(&a));
    EXPECT_TRUE(kept.Keep(&b));
    EXPECT_FALSE(kept.Keep(&c)) << "a third block is its owner's to free";
    EXPECT_EQ(kept.TakeKept(), &b) << "the last kept comes first";
    EXPECT_EQ(kept.TakeKept(), &a);
    EXPECT_EQ(kept.TakeKept(), nullptr);
    EXPECT_TRUE(kept.Keep(&c)) << "a take makes room again";
}

TEST(KeptBlocks, ThreadsGivingAndTakingLoseNoBlock)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    TKeptBlocks<int, 8> kept;
    std::vector<int> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&kept, &blocks, t] {
            int* mine = &blocks[t];
            for (int r = 0; r < kRounds; ++r) {
                ASSERT_TRUE(kept.Keep(mine));
                mine = kept.TakeKept();
                ASSERT_NE(mine, nullptr) << "a block kept a moment ago is there to take";
            }
            *mine += 1;
        });
    for (std::thread& thread : threads)
        thread.join();
    int total = 0;
    for (int value : blocks)
        total += value;
    EXPECT_EQ(total, kThreads) << "each block ended with one taker";
    EXPECT_EQ(kept.TakeKept(), nullptr);
}

} // namespace
