// The forcing fallbacks of the quicker-mate deepening with a computed cap.
#include <gtest/gtest.h>

#include "engine/search/short_mates/forcing_move_checks.h"
#include "engine/search/short_mates/quicker_mate_fallbacks.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "board/pawn_races.h"

// Runs the forcing fallbacks on small hand-made positions and compares the answer with an expected
// one. Each position is snapshotted after its setup and before the call, so a fallback that leaves
// the board changed fails even when its answer is right. Claimed mates are confirmed by a
// brute-force search.
TEST(QuickerMateFallbacks, PromotionPushNeedsALongLineAndManyMen)
{
    struct Case {
        const char* fen;
        WORD plies;
        int cap;
        bool bMate;
        const char* why;
    };
    // Nine men, against three in the last row. The queen on a8 checks along the eighth rank while
    // the king on g6 covers g7 and h7.
    const char* kQueening = "7k/P7/6K1/8/1p1pp3/1P1PP3/8/8 w - - 0 1";
    const Case cases[] = {
        {kQueening, 23, 13, true, "a8=Q mates"},
        {kQueening, 17, 13, false, "too few plies left for any fallback"},
        {kQueening, 23, 15, false, "the fallbacks run only up to a cap of 13"},
        {"7k/P7/6K1/8/8/8/8/8 w - - 0 1", 23, 13, true, "too few men to push, but a8=Q is a forcing candidate"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(FindQuickerMateByForcingFallbacks(s.root, c.cap), c.bMate) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
        // A false answer comes from the plies or the cap: kQueening has its mate in one in those
        // rows too, so brute force can confirm only the true ones.
        if (c.bMate) {
            EXPECT_TRUE(bruteforce::WhiteMatesIn(s.root, 1)) << c.fen;
        }
    }
    TMove promotions[3];
    matesearch::TPositionSetup s;
    ASSERT_TRUE(s.SetUpWithPlies("1n5k/P7/6K1/8/8/8/8/8 w - - 0 1", 23));
    EXPECT_EQ(ListWhitePawnQueenPromotions(s.root, Sq("a7"), promotions), 2) << "the push and the capture of b8";
}

// White's forcing candidates in a longer line: a reported mate is a mate,
// and nothing is reported where White has nothing to force.
TEST(QuickerMateFallbacks, ForcingCandidatesReportOnlyMates)
{
    struct Case {
        const char* fen;
        bool bMate;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        // At cap 13 the test above expects no mate from 17 plies; 19 are enough here.
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 19)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(FindQuickerMateByForcingFallbacks(s.root, 13), c.bMate) << c.fen;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
        // Compared both ways, unlike above: Ra8 mates behind the unmoved pawns, and bare kings
        // never can.
        EXPECT_EQ(bruteforce::WhiteMatesIn(s.root, 2), c.bMate) << c.fen;
    }
}
