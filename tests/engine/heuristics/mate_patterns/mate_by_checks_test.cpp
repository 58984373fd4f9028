// The mate by a series of checks: every mate it reports is confirmed by a
// brute force over every legal defence.
#include <gtest/gtest.h>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/heuristics/mate_patterns/mate_by_checks.h"

TEST(MateByChecks, TableOfPositions)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, true, "Ra8 mates"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, false, "one ply left: no search"},
        {"7k/6pp/8/4N3/8/8/8/K7 w - - 0 1", 3, false, "hxg6 takes the checker; after Nf7+ Kg8 no plies are left"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 5, false, "after Ra8+ the king has two flights"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        const bool bAnswer = CanWhiteMateByChecks(setup.root, -1);
        EXPECT_EQ(bAnswer, c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
        if (bAnswer) {
            EXPECT_TRUE(bruteforce::WhiteMatesIn(setup.root, (c.plies + 1) / 2)) << c.fen;
        }
    }
}

// On the fixture's mates in two and three, every mate by checks that the
// search reports is a forced mate within the plies.
TEST(MateByChecks, ReportedMatesAreForcedOnTheFixture)
{
    int reported = 0;
    for (const int n : {2, 3}) {
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            matesearch::TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, n, 1)) << row.fen;
            if (!CanWhiteMateByChecks(setup.root, -1))
                continue;
            ++reported;
            EXPECT_TRUE(bruteforce::WhiteMatesIn(setup.root, n)) << row.fen;
        }
    }
    EXPECT_GT(reported, 0);
}
