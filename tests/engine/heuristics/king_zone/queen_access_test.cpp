// A white queen's ways to a square next to the black king, and the black
// defenders around the king, on positions worked out by hand.
#include <gtest/gtest.h>

#include "board/square_geometry.h"
#include "engine/heuristics/king_zone/queen_access.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

// Positions with known answers check whether a white queen can get to a square beside the black
// king, either past one man on her line or by turning at a corner square, and how strongly Black's
// men cover the king's neighbours. The first test also compares the board with a snapshot, since
// the queries must leave it as they found it.
TEST(QueenAccess, ThroughOneManOrByACorner)
{
    // bOnFile names the line on which the queen arrives, not the one she starts on: from a8 she
    // goes to d8 and then down the d-file to d7. In the c4 rows she arrives along the fourth rank,
    // from e4 or from h4 by way of f2 and g3.
    struct Case {
        const char* fen;
        const char* target;
        const char* queen;
        bool bOnFile;
        bool expected;
        const char* why;
    } cases[] = {
        {"3k4/8/8/8/4n3/8/8/4Q2K w - - 0 1", "e7", "e1", true, true, "one black knight between, nothing covers it"},
        {"3k4/8/8/4p3/4n3/8/8/4Q2K w - - 0 1", "e7", "e1", true, false, "two men between, and no diagonal way on the file"},
        {"3k4/8/8/8/8/8/8/4Q2K w - - 0 1", "e7", "e1", true, false, "nothing between: not this test's way"},
        {"Q7/4k3/8/8/8/8/8/7K w - - 0 1", "d7", "a8", true, true, "the corner d8 is covered only by the king"},
        {"8/4k3/8/Q2B4/8/8/8/7K w - - 0 1", "d6", "a5", true, false, "d5 holds a white man; d8 is the king's"},
        {"8/6k1/8/Q2B4/8/8/8/7K w - - 0 1", "d6", "a5", true, true, "the upper corner d8 is free"},
        {"8/8/8/1k6/8/8/8/4Q2K w - - 0 1", "c4", "e1", false, true, "along the e-file to e4, then along the rank"},
        {"8/8/5n2/1k6/8/8/8/4Q2K w - - 0 1", "c4", "e1", false, true, "e4 is covered, the upper corner h4 is free"},
        {"8/8/5n2/1k6/8/6p1/8/4Q2K w - - 0 1", "c4", "e1", false, false, "e4 covered, g3 blocks h4, b4 is the king's"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        const TPositionSnapshot before(root.board);
        const int t = Sq(c.target);
        // Both functions take the target as file and rank but the queen as a single square index.
        const bool answer = c.bOnFile ? CanWhiteQueenReachSquareOnFile(root.board, SquareFile(t), SquareRank(t), Sq(c.queen))
                                      : CanWhiteQueenReachSquareOnRank(root.board, SquareFile(t), SquareRank(t), Sq(c.queen));
        EXPECT_EQ(answer, c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board));
    }
}

TEST(BlackDefendersAroundKing, EachCoverCountsOncePerSquare)
{
    // The sum is over pairs of man and neighbouring square, so h7 counts twice in the first row.
    // With a pawn on g7 the rook's line stops there, leaving g7 for the rook and g8 and h7 for the
    // knight: 3. The king's own cover adds nothing.
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    } cases[] = {
        {"7k/r7/5n2/8/8/8/8/K7 w - - 0 1", 4, "rook on g7 and h7, knight on g8 and h7"},
        {"7k/r5p1/5n2/8/8/8/8/K7 w - - 0 1", 3, "the rook guards its pawn on g7 but no longer h7"},
        {"7k/8/5n2/8/8/8/8/K5R1 w - - 0 1", 2, "a knight is not pinned by a rook on another line"},
        {"7k/6n1/8/8/8/8/8/K7 w - - 0 1", 0, "a knight on g7 reaches no neighbour of h8"},
        {"8/8/8/3k4/8/8/8/K7 w - - 0 1", 0, "nothing but the king"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(CountBlackDefendersAroundKing(root.board), c.expected) << c.fen << ": " << c.why;
    }
}
