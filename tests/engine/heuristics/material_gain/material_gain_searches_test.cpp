// The material-gain searches and the run of safe checks: tables of
// positions; every forced gain a search reports is confirmed by a brute
// force over every legal defence.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/material_gain_brute_force.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/material_counts.h"
#include "engine/heuristics/material_gain/material_gain_searches.h"


// Judges the gain searches by hand-worked answers and, whenever a search says yes, by a brute
// force given the same plies and the same required gain. The two gain searches share one
// signature, so a function pointer in each row lets a single table drive both. The fixture test
// sends only positive answers to the brute force, so a gain that a search misses can show up only
// in the table. The run of safe checks has a table alone, without a second opinion.
TEST(MaterialGainSearches, ForcedGains)
{
    using TSearch = bool (*)(TChessboard&, int, std::int16_t, std::int16_t);
    struct Case {
        TSearch search;
        bool bNoFigures; // the search also asks Black to be left without figures
        const char* fen;
        int plies;
        int required;
        bool bExpected;
        const char* why;
    };
    const TSearch allFigures = CanWhiteForceGainOfAllBlackFigures;
    const TSearch abovePawn = CanWhiteForceMaterialGainAbovePawn;
    // Some rows differ in one detail: the knight on b5 guards a7, which turns the won rook of the
    // plain a-file position into an even trade.
    const Case cases[] = {
        {allFigures, true, "7k/r7/8/8/8/8/8/R5K1 w - - 0 1", 1, 5, true, "Rxa7 takes Black's last figure"},
        {allFigures, true, "1n5k/r7/8/8/8/8/8/R5K1 w - - 0 1", 1, 5, false, "the knight stays on the board"},
        {allFigures, true, "7k/r7/8/1n6/8/8/8/R5K1 w - - 0 1", 1, 5, false, "Nxa7 takes the rook back"},
        {allFigures, true, "7k/8/8/8/8/8/p7/1R4K1 w - - 0 1", 3, 1, true, "Ra1 and Rxa2 before the pawn queens"},
        {allFigures, true, "7k/8/8/8/8/8/p7/6K1 w - - 0 1", 3, 1, false, "nothing to take, the pawn queens"},
        {abovePawn, false, "7k/r7/8/8/8/8/8/R5K1 w - - 0 1", 1, 5, true, "Rxa7 wins a rook"},
        {abovePawn, false, "7k/8/8/8/8/8/p7/R5K1 w - - 0 1", 1, 1, false, "a pawn's capture never counts"},
        {abovePawn, false, "7k/r7/8/1n6/8/8/8/R5K1 w - - 0 1", 1, 5, false, "Nxa7 takes the rook back"},
        {abovePawn, false, "7k/r7/8/1n6/8/8/8/R5K1 w - - 0 1", 3, 5, false, "nor does a longer line win it"},
        {abovePawn, false, "7k/8/8/8/8/8/8/K7 w - - 0 1", 3, 1, false, "nothing to win"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 5)) << c.fen;
        const TChessboard before = setup.root;
        const bool bAnswer = c.search(setup.root, c.plies, static_cast<std::int16_t>(c.required), 0);
        EXPECT_EQ(bAnswer, c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
        // The brute force runs after the byte comparison, so a change to the root seen there comes
        // from the search alone. bNoFigures tells it which of the two goals to confirm.
        if (bAnswer) {
            EXPECT_TRUE(materialgain::BruteForceGain(setup.root, c.plies, c.required, 0, c.bNoFigures)) << c.fen;
        }
    }
}

// On the fixture's positions, every gain the searches report within three
// plies is a forced gain by the brute force.
TEST(MaterialGainSearches, ReportedGainsAreForcedOnTheFixture)
{
    // Counts the positive answers, because a search that said no to everything would otherwise
    // pass without one comparison.
    int reported = 0;
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, 3, 1)) << row.fen;
        // Each row is asked six questions, two searches at three thresholds, on the same root.
        // Each yes is counted and confirmed on its own.
        for (const int required : {1, 3, 5}) {
            if (CanWhiteForceGainOfAllBlackFigures(setup.root, 3, static_cast<std::int16_t>(required), 0)) {
                ++reported;
                EXPECT_TRUE(materialgain::BruteForceGain(setup.root, 3, required, 0, true)) << row.fen << " gain " << required;
            }
            if (CanWhiteForceMaterialGainAbovePawn(setup.root, 3, static_cast<std::int16_t>(required), 0)) {
                ++reported;
                EXPECT_TRUE(materialgain::BruteForceGain(setup.root, 3, required, 0, false)) << row.fen << " gain " << required;
            }
        }
    }
    EXPECT_GT(reported, 0);
}

// Depth counts White's checks, as the first three rows show on one position: Ra8 is enough for
// depth 1, as a mate it also satisfies depth 2, and depth 0 is refused although the check is
// there.
TEST(MaterialGainSearches, RunOfSafeChecks)
{
    struct Case {
        const char* fen;
        int depth;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, true, "Ra8 mates at once"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, true, "Ra8 is a safe check"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 0, false, "no moves asked for"},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 3, false, "no check at all"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        // Seven plies leave room for the deepest run in the table: three white moves with two
        // replies between them take five.
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 7)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(CanWhiteKeepCheckingSafely(setup.root, c.depth), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}
