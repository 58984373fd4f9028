// The compile-time reach sets against the men's moves counted by hand.
#include <gtest/gtest.h>

#include <bit>

#include "support/squares.h"
#include "board/reach_sets.h"


// Holds the precomputed square masks and line rays to counts and squares worked out by hand. The
// first test reads the reach sets, where bit s stands for square s. The second compares
// SquaresBetween with a stepped walk for every pair of squares, then checks the rays from d4 and
// the nearest-man lookup.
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

namespace {

// The squares strictly between a and b, stepped out one by one.
std::uint64_t BetweenBySteps(int a, int b)
{
    // The step is the sign of the difference: from a1 to d4 both steps are 1, and the walk sets b2
    // and c3.
    const int df = (SquareFile(b) > SquareFile(a)) - (SquareFile(b) < SquareFile(a));
    const int dr = (SquareRank(b) > SquareRank(a)) - (SquareRank(b) < SquareRank(a));
    std::uint64_t between = 0;
    // Ends only on meeting b, so both squares must share a line; the caller asks IsOnLineOf first.
    // Neighbours give 0.
    for (int f = SquareFile(a) + df, r = SquareRank(a) + dr; MakeSquare(f, r) != b; f += df, r += dr)
        between |= 1ULL << MakeSquare(f, r);
    return between;
}

} // namespace

TEST(LineRays, GiveTheSquaresBetweenAndTheNearestManOfEveryLine)
{
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            if (IsOnLineOf(a, b)) {
                EXPECT_EQ(SquaresBetween(a, b), BetweenBySteps(a, b)) << a << " " << b;
            } else {
                EXPECT_EQ(SquaresBetween(a, b), 0u) << a << " " << b;
            }
    // From d4: east, north-west, north, north-east, west, south-east, south, south-west.
    constexpr int kSquaresFromD4[kLineRayCount] = {4, 3, 4, 4, 3, 3, 3, 3};
    for (int d = 0; d < kLineRayCount; ++d)
        EXPECT_EQ(std::popcount(kLineRays.ray[d][Sq("d4")]), kSquaresFromD4[d]) << d;
    // d6 hides d8 and b2 hides a1, so the nearest man is tried both up and down the board.
    const std::uint64_t men = (1ULL << Sq("d6")) | (1ULL << Sq("d8")) | (1ULL << Sq("b2")) | (1ULL << Sq("a1"));
    EXPECT_EQ(NearestOnRay(LineRayDirection(Sq("d4"), Sq("d5")), Sq("d4"), men), Sq("d6"));
    EXPECT_EQ(NearestOnRay(LineRayDirection(Sq("d4"), Sq("c3")), Sq("d4"), men), Sq("b2"));
    EXPECT_EQ(NearestOnRay(LineRayDirection(Sq("d4"), Sq("e4")), Sq("d4"), men), -1);
    // The man on a1 is not on its own ray, and the rest of the a-file is empty, hence -1.
    EXPECT_EQ(NearestOnRay(LineRayDirection(Sq("a1"), Sq("a2")), Sq("a1"), men), -1);
}
