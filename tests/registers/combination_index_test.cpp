/*
 * Checks the numbering of k-square sets in both directions: set to index with GetIndexOfSet, index
 * to set with GetSetByIndex. A few ranks worked out by hand pin the order down, then a full round
 * trip over each mapping shows that no set is skipped or repeated. Further tests cover how a
 * register's type name decides which runs of equal pieces get a mapping, and the invariant checks
 * that stop on bad input.
 */
#include "registers/global/combination_index.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/invariant_check.h"
#include "registers/global/global_register.h"

namespace {

template <class TMapping>
std::uint64_t Rank(const TMapping& mapping, std::initializer_list<int> squares)
{
    // GetIndexOfSet gets a bare pointer with no length, so the list must hold exactly as many
    // squares as the mapping's set size.
    std::vector<unsigned char> s(squares.begin(), squares.end());
    return mapping.GetIndexOfSet(s.data());
}

TEST(CombinationIndex, RanksOfKnownSets)
{
    const TPieceCombinationIndex<5> five;
    EXPECT_EQ(five.GetCombinationCount(), 7624512u);
    EXPECT_EQ(Rank(five, {0, 1, 2, 3, 4}), 0u);
    EXPECT_EQ(Rank(five, {0, 1, 2, 3, 5}), 1u);
    EXPECT_EQ(Rank(five, {1, 2, 3, 4, 5}), 595665u); // binom(63, 4)
    EXPECT_EQ(Rank(five, {59, 60, 61, 62, 63}), 7624511u);

    const TPieceCombinationIndex<2> two;
    EXPECT_EQ(two.GetCombinationCount(), 2016u);
    EXPECT_EQ(Rank(two, {0, 1}), 0u);
    EXPECT_EQ(Rank(two, {0, 63}), 62u);
    // The 63 pairs that start with 0 take ranks 0 to 62, so the first pair that starts with 1 gets
    // 63.
    EXPECT_EQ(Rank(two, {1, 2}), 63u);
    EXPECT_EQ(Rank(two, {62, 63}), 2015u);

    const TPawnCombinationIndex<2> pawns;
    EXPECT_EQ(pawns.GetCombinationCount(), 1128u);
    // Pawn sets are ranked from real squares 8 to 55, which makes 48 squares and 48 * 47 / 2 =
    // 1128 pairs.
    EXPECT_EQ(Rank(pawns, {8, 9}), 0u);
    EXPECT_EQ(Rank(pawns, {54, 55}), 1127u);
}

// Every index: its set is ascending, follows the previous set in
// lexicographic order, lies in the range, and ranks back to the index.
template <class TMapping, int K, int Off, int N>
void CheckRoundTrip(std::uint64_t expectedCount)
{
    const TMapping mapping;
    ASSERT_EQ(mapping.GetCombinationCount(), expectedCount);
    ASSERT_EQ(BinomialCoefficient(N, K), expectedCount);
    std::array<unsigned char, K> previous{};
    for (std::uint64_t i = 0; i < expectedCount; ++i) {
        const unsigned char* values = mapping.GetSetByIndex(i);
        std::array<unsigned char, K> squares{};
        for (int j = 0; j < K; ++j) {
            ASSERT_LT(values[j], N);
            // GetSetByIndex yields values from 0 to N - 1, while GetIndexOfSet expects board
            // squares, so the offset is added before ranking back. For pawns, value 0 becomes
            // square 8.
            squares[j] = static_cast<unsigned char>(values[j] + Off);
            if (j > 0) {
                ASSERT_LT(values[j - 1], values[j]);
            }
        }
        if (i > 0) {
            // Index 0 is left out because previous is still all zeros there. The strict comparison
            // also rules out duplicates.
            ASSERT_LT(previous, squares) << i;
        }
        previous = squares;
        ASSERT_EQ(mapping.GetIndexOfSet(squares.data()), i);
    }
}

TEST(CombinationIndex, EveryIndexRoundTripsInLexicographicOrder)
{
    CheckRoundTrip<TPieceCombinationIndex<2>, 2, 0, 64>(2016);
    CheckRoundTrip<TPieceCombinationIndex<3>, 3, 0, 64>(41664);
    CheckRoundTrip<TPieceCombinationIndex<4>, 4, 0, 64>(635376);
    CheckRoundTrip<TPieceCombinationIndex<5>, 5, 0, 64>(7624512);
    CheckRoundTrip<TPawnCombinationIndex<2>, 2, 8, 48>(1128);
    CheckRoundTrip<TPawnCombinationIndex<3>, 3, 8, 48>(17296);
    CheckRoundTrip<TPawnCombinationIndex<4>, 4, 8, 48>(194580);
    CheckRoundTrip<TPawnCombinationIndex<5>, 5, 8, 48>(1712304);
}

TEST(CombinationIndex, GroupsOfATypeName)
{
    TGlobalRegister qqrr(0x1127 * 2);
    ASSERT_EQ(qqrr.GetTypeName(), "QQRr");
    EXPECT_TRUE(qqrr.CreateCombinationMappings());
    ASSERT_TRUE(qqrr.m_mappings[0]);
    EXPECT_EQ(qqrr.m_runLengths[0], 2);
    // The run QQ is ranked as one unordered pair: binom(64, 2) = 2016. The single R and r get no
    // mapping.
    EXPECT_EQ(qqrr.m_runCounts[0], 2016u);
    EXPECT_FALSE(qqrr.m_mappings[1] || qqrr.m_mappings[2] || qqrr.m_mappings[3]);

    TGlobalRegister qqr(0x117 * 2);
    EXPECT_FALSE(qqr.CreateCombinationMappings());

    TGlobalRegister pppp(0x555A * 2);
    ASSERT_EQ(pppp.GetTypeName(), "PPPp");
    EXPECT_TRUE(pppp.CreateCombinationMappings());
    EXPECT_EQ(pppp.m_runLengths[0], 3);
    // Three like pawns on 48 squares: binom(48, 3) = 17296.
    EXPECT_EQ(pppp.m_runCounts[0], 17296u);
    EXPECT_FALSE(pppp.m_mappings[3]);
}

// Squares out of order or outside the range, and an index past the count,
// would rank or unrank another set: the checked builds stop on them.
TEST(CombinationIndex, SquaresOutOfOrderOrRangeAreAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TPieceCombinationIndex<3> three;
    const TPawnCombinationIndex<2> pawns;
    EXPECT_DEATH(Rank(three, {5, 3, 9}), "invariant broken");
    // Equal neighbours break the order too, since a set must ascend strictly.
    EXPECT_DEATH(Rank(three, {4, 4, 9}), "invariant broken");
    EXPECT_DEATH(Rank(pawns, {3, 20}), "invariant broken");  // below the pawn range
    EXPECT_DEATH(Rank(pawns, {20, 60}), "invariant broken"); // above it
    // The count is one past the last valid index, here 41664 against 41663.
    EXPECT_DEATH(three.GetSetByIndex(three.GetCombinationCount()), "invariant broken");
}

} // namespace
