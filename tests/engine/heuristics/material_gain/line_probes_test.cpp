// The line probes on positions worked out by hand: a white queen along an
// open rank, the obstacles between two squares, and black men holding or
// taking on a square.
#include <gtest/gtest.h>

#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/material_gain/line_probes.h"
#include "support/brute_force_mate.h"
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
        {"7k/8/8/8/8/8/8/K5R1 w - - 0 1", "a1", "h8", 0, "the long diagonal is empty"},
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

// The hypothetical black move is answered as a plain search over the position
// with the man moved (a FEN of its own) says: White mates within two moves,
// or three after a check White can take. A case without a FEN of its own is a
// mate worked out by hand.
TEST(LineProbes, MateAfterAHypotheticalBlackMove)
{
    struct TCase {
        const char* fen;
        const char* from;
        const char* to;
        const char* moved;
        int moves;
    };
    const TCase cases[] = {
        // The rook steps to b1 and can only interpose on b8: Ra8+ Rb8 Rxb8#.
        {"7k/8/6K1/8/8/8/1r6/R7 w - - 0 1", "b2", "b1", "7k/8/6K1/8/8/8/8/Rr6 w - - 0 1", 2},
        // The rook takes the white rook: no mate is left.
        {"7k/8/6K1/8/8/8/1r6/R7 w - - 0 1", "b2", "a2", "7k/8/6K1/8/8/8/r7/R7 w - - 0 1", 2},
        // A check from b6 that the bishop takes (the reader refuses White to
        // move in check, so the truth is worked out by hand: Bxb6 Kg8 Ra8#).
        {"7k/8/6K1/8/8/4B3/1r6/R7 w - - 0 1", "b2", "b6", nullptr, 3},
        // The rook covers the eighth rank from a8 after taking nothing there.
        {"7k/8/6K1/8/8/8/8/R5r1 w - - 0 1", "g1", "g8", "6rk/8/6K1/8/8/8/8/R7 w - - 0 1", 2},
    };
    int mates = 0, others = 0;
    for (const TCase& c : cases) {
        bool truth = c.moved == nullptr;
        if (c.moved != nullptr) {
            perft::TRoot moved;
            ASSERT_TRUE(matesearch::SetUpWithPlies(moved, c.moved, 7)) << c.moved;
            truth = bruteforce::WhiteMatesIn(moved.board, c.moves);
        }
        (truth ? mates : others) += 1;
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(TestMateAfterBlackManMove(root.board, Sq(c.from), Sq(c.to)), truth) << c.fen << " " << c.to;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
    EXPECT_GT(mates, 0);
    EXPECT_GT(others, 0);
}

// A hypothetical black move that leaves a position no game reaches (the
// white king taken, or the black king left to be taken) finds no mate: the
// probe does not search it, and the position is left as it was.
TEST(LineProbes, NoMateAfterAHypotheticalMoveIntoAnInvalidPosition)
{
    struct TCase {
        const char* fen;
        const char* from;
        const char* to;
        const char* why;
    } cases[] = {
        {"7k/6r1/8/8/8/8/8/B1K5 w - - 0 1", "g7", "g2", "the rook is pinned: the a1 bishop would take the king"},
        {"7k/8/8/8/8/8/R7/K5R1 w - - 0 1", "h8", "g8", "the king steps onto the file of the g1 rook"},
        {"7k/8/8/8/8/8/6r1/R5K1 w - - 0 1", "g2", "g1", "the rook takes the white king"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_FALSE(TestMateAfterBlackManMove(root.board, Sq(c.from), Sq(c.to))) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}
