// The holding-move test of the blockade walk: a table of positions, each left
// as it was found.
#include <gtest/gtest.h>

#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "engine/heuristics/blockades/holding_move.h"

TEST(HoldingMove, WhiteMoveHoldingAgainstEveryReply)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int excluded;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/p4Q1p/7P/8/8/8/8/K6r w - - 0 1", "a1", "b1", -1, false, "the king stays in the rook's check: illegal"},
        {"7k/p4Q1p/7P/8/8/8/8/K7 w - - 0 1", "a1", "b1", -1, true, "Black has pawn moves only"},
        {"b6k/1P3Q1p/7P/8/8/8/8/K7 w - - 0 1", "a1", "b1", -1, false, "Bxb7 takes a man"},
        {"b6k/1P3Q1p/7P/8/8/8/8/K7 w - - 0 1", "a1", "b1", Sq("a8"), true, "the bishop's moves are set aside"},
        // Bc5 Kh7 (forced), then Bf8 leaves only Kh8, the king's return to the
        // square it has just left: it is set apart, though no mate follows it.
        {"7k/5K2/3B4/8/8/8/8/8 w - - 0 1", "d6", "c5", -1, true, "the only answer to Bf8 is the return Kh8"},
        // A light-squared bishop never covers h6: no such move, Kh7 holds out.
        {"7k/5K2/4B3/8/8/8/8/8 w - - 0 1", "e6", "d5", -1, false, "only the return would be set apart, and h6 stays free"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 5)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(DoesWhiteMoveHoldAgainstAllReplies(setup.root, Sq(c.from), Sq(c.to), c.excluded), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
    // With three plies the reply leaves one: no room for White's answer and
    // Black's replies to it, so the move does not hold.
    matesearch::TPositionSetup shallow;
    ASSERT_TRUE(shallow.SetUpWithPlies("7k/5K2/3B4/8/8/8/8/8 w - - 0 1", 3));
    EXPECT_FALSE(DoesWhiteMoveHoldAgainstAllReplies(shallow.root, Sq("d6"), Sq("c5"), -1));
}
