// The line probes on positions worked out by hand: a white queen along an
// open rank, the obstacles between two squares, and black men holding or
// taking on a square.
#include <gtest/gtest.h>

#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/line_probes.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

TEST(LineProbes, AQueenAlongAnOpenRankReachesTheSquare)
{
    // e4 seen from the knight on f5: d4 closes the way to the a-file, f4 and
    // g4 lie next to the knight, and the queen on h4 is met first.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/8/5n2/3p3Q/8/8/K7 w - - 0 1", 5));
    const TPositionSnapshot before(root.board);
    TSquareList24 noted;
    BYTE out = 9;
    EXPECT_TRUE(CanWhiteLineReachSquare(root.board, 4, 3, 5, 4, out, noted));
    EXPECT_EQ(out, 9) << "no holding test was asked";
    EXPECT_EQ(noted.Count(), 0);
    EXPECT_TRUE(before.Matches(root.board));
}

TEST(LineProbes, ObstaclesBetweenTwoSquares)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int expected;
        const char* why;
    } cases[] = {
        {"r6k/8/8/8/8/8/n7/K7 w - - 0 1", "a1", "a2", 0, "adjacent squares have nothing between"},
        {"r6k/8/8/8/8/8/n7/K7 w - - 0 1", "a1", "a3", 8, "the a8 rook defends the knight"},
        {"7k/8/8/8/8/8/n7/K7 w - - 0 1", "a1", "a3", 1, "an undefended knight"},
        {"7k/8/8/4p3/4P3/8/8/K7 w - - 0 1", "e1", "e8", 9, "a blocked white pawn 8, the e5 pawn undefended 1"},
        {"7k/8/8/3pp3/4P3/8/8/K7 w - - 0 1", "e1", "e8", 2, "d5 stands diagonally in front of e4: 1, e5 undefended: 1"},
        {"7k/8/8/8/8/8/8/K6R w - - 0 1", "a1", "h8", 0, "the long diagonal is empty"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        const int a = Sq(c.from), b = Sq(c.to);
        EXPECT_EQ(CountLineObstacles(root.board, SquareFile(a), SquareRank(a), SquareFile(b), SquareRank(b)), c.expected)
            << c.fen << ": " << c.why;
    }
}

TEST(LineProbes, HoldingAndTakingASquare)
{
    perft::TRoot root;
    TSquareList24 noted;
    BYTE out = 0;
    // The knight on f5 goes to d4: the white pawn on e3 takes there and is noted.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/8/5n2/8/4P3/8/K7 w - - 0 1", 5));
    EXPECT_FALSE(CanBlackManHoldLineSquare(root.board, 3, 3, 5, 4, out, noted));
    EXPECT_TRUE(noted.Contains(static_cast<BYTE>(Sq("e3"))));
    // Nothing white bears on d4: the knight holds it (no mate in one follows).
    noted.Clear();
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/8/5n2/8/8/8/K7 w - - 0 1", 5));
    const TPositionSnapshot before(root.board);
    EXPECT_TRUE(CanBlackManHoldLineSquare(root.board, 3, 3, 5, 4, out, noted));
    EXPECT_TRUE(before.Matches(root.board));
    // The knight takes a rook on d4 that a white bishop on b2 defends, and
    // no other black man covers d4: not safe. With a black pawn on c5 it is.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/8/5n2/3R4/8/1B6/K7 w - - 0 1", 5));
    EXPECT_FALSE(CanBlackManCaptureOnSquareSafely(root.board, 3, 3, 5, 4, noted));
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/8/2p2n2/3R4/8/1B6/K7 w - - 0 1", 5));
    EXPECT_TRUE(CanBlackManCaptureOnSquareSafely(root.board, 3, 3, 5, 4, noted));
}
