// The exhaustive search finds exactly the published keys of direct mates.
#include <gtest/gtest.h>

#include "engine/search/nodes/white_node.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::LoadDirectMates;
using matesearch::TSearchSetup;

// The whole fixture runs in a few seconds; bench/search_bench.cpp times it.
constexpr int kLongestInSuite = 4;
constexpr BYTE kExhaustivePass = 2;

TEST(SearchKeys, FixtureIsRead)
{
    EXPECT_GE(LoadDirectMates().size(), 200u);
}

TEST(SearchKeys, BlackNodeAnswersMateExactlyAfterTheKeys)
{
    int solved = 0;
    for (const auto& row : LoadDirectMates()) {
        if (row.n > kLongestInSuite)
            continue;
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, kExhaustivePass)) << row.fen;
        EXPECT_EQ(setup.KeysFound(), row.keys) << row.fen;
        ++solved;
    }
    EXPECT_GT(solved, 150);
}

// The keys do not depend on the pass mode or on the QuickMode repetition rules:
// a shortest mate never needs a repeated position.
TEST(SearchKeys, SameKeysInTheHeuristicPassAndInThoroughMode)
{
    for (const auto& row : LoadDirectMates()) {
        if (row.n > 3)
            continue;
        for (const BYTE thorough : {0, 1}) {
            TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, row.n, 1)) << row.fen;
            setup.problem->m_bFullSearch = thorough;
            EXPECT_EQ(setup.KeysFound(), row.keys) << row.fen << " thorough " << int(thorough);
        }
    }
}

} // namespace
