// The compile-time reach sets against the men's moves counted by hand.
#include <gtest/gtest.h>

#include <bit>

#include "support/squares.h"
#include "board/reach_sets.h"


TEST(ReachSets, HoldTheSquaresEachManReachesOnAnEmptyBoard)
{
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(std::popcount(kReachSets.straights[s]), 14) << s;
        EXPECT_EQ(kReachSets.straights[s] >> s & 1, 0u) << s;
    }
    EXPECT_EQ(std::popcount(kReachSets.kingSteps[Sq("a1")]), 3);
    EXPECT_EQ(std::popcount(kReachSets.kingSteps[Sq("e4")]), 8);
    EXPECT_EQ(std::popcount(kReachSets.knightJumps[Sq("h8")]), 2);
    EXPECT_EQ(std::popcount(kReachSets.knightJumps[Sq("d4")]), 8);
    EXPECT_EQ(kReachSets.knightJumps[Sq("b1")], (1ULL << Sq("a3")) | (1ULL << Sq("c3")) | (1ULL << Sq("d2")));
    EXPECT_EQ(std::popcount(kReachSets.diagonals[Sq("d4")]), 13);
    EXPECT_EQ(std::popcount(kReachSets.diagonals[Sq("a1")]), 7);
    EXPECT_EQ(kReachSets.whitePawnAttacks[Sq("a2")], 1ULL << Sq("b3"));
    EXPECT_EQ(kReachSets.whitePawnAttacks[Sq("e4")], (1ULL << Sq("d5")) | (1ULL << Sq("f5")));
    EXPECT_EQ(kReachSets.whitePawnAttacks[Sq("e8")], 0u);
    EXPECT_TRUE(IsOnLineOf(Sq("a1"), Sq("h8")));
    EXPECT_TRUE(IsOnLineOf(Sq("c2"), Sq("c7")));
    EXPECT_FALSE(IsOnLineOf(Sq("a1"), Sq("b3")));
    EXPECT_FALSE(IsOnLineOf(Sq("e4"), Sq("e4")));
}
