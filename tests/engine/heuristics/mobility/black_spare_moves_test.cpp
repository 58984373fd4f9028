// Spare moves of black sliders: boxed-in rooks, pinned rooks and bishops, and
// the queen's first admissible step, on positions worked out by hand.
#include <gtest/gtest.h>

#include "board/square_geometry.h"
#include "engine/heuristics/mobility/black_spare_moves.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

// Runs each can-move-twice test on a table of hand-worked positions, then calls the rook and
// bishop second-step helpers directly with a first step already chosen. A true answer needs two
// steps in a row by the same man, and going back to the starting square does not count as the
// second. Both tests set up a full root position first, because the functions read the board from
// it.
TEST(BlackSpareMoves, BoxesPinsAndTheQueensFirstStep)
{
    using TTest = bool (*)(const TChessboard&, int, int);
    // The table holds a function pointer per row, so rook, bishop and queen cases share one loop.
    struct Case {
        const char* fen;
        const char* man;
        TTest test;
        bool expected;
        const char* why;
    } cases[] = {
        {"7k/8/8/3p4/2prp3/8/8/K7 b - - 0 1", "d4", CanBlackRookMoveTwice, true, "out to d3, then on to c3 or e3"},
        {"7k/8/8/3p4/2prp3/2p1p3/3p4/K7 b - - 0 1", "d4", CanBlackRookMoveTwice, false, "d3 leads nowhere but back"},
        {"7k/8/8/3p4/2prp3/2pPp3/8/K7 b - - 0 1", "d4", CanBlackRookMoveTwice, true, "taking on d3, then on to d2"},
        {"4k3/8/8/8/4r3/8/8/4R2K b - - 0 1", "e4", CanBlackRookMoveTwice, true, "pinned on the file, it shuffles along it"},
        {"k7/8/8/3r4/8/8/6B1/7K b - - 0 1", "d5", CanBlackRookMoveTwice, false, "pinned on a diagonal, a rook has no step"},
        {"k7/8/8/3b4/8/8/6B1/7K b - - 0 1", "d5", CanBlackBishopMoveTwice, true, "a bishop pinned on its diagonal moves along it"},
        {"7k/8/8/8/8/1p6/p1p5/1b5K b - - 0 1", "b1", CanBlackBishopMoveTwice, false, "a bishop walled in by its pawns"},
        {"7k/8/8/8/8/1p6/p7/1b5K b - - 0 1", "b1", CanBlackBishopMoveTwice, true, "c2 open, then d1 or d3"},
        {"7k/8/8/8/8/8/pp6/qn5K b - - 0 1", "a1", CanBlackQueenMoveTwice, false, "a queen in the corner behind its men"},
        {"7k/8/8/8/8/pp6/1p5K/q7 b - - 0 1", "a1", CanBlackQueenMoveTwice, true, "a2 first; b1 is another first step"},
        {"7k/8/8/8/8/ppp5/1pp5/qn5K b - - 0 1", "a1", CanBlackQueenMoveTwice, false, "a2 free, nothing beyond and no other step"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        // ASSERT ends the whole test here, since later checks on a failed setup would mean
        // nothing.
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 4)) << c.fen;
        const TPositionSnapshot before(root.board);
        const int s = Sq(c.man);
        EXPECT_EQ(c.test(root.board, SquareFile(s), SquareRank(s)), c.expected) << c.fen << ": " << c.why;
        // The functions must leave the board as they found it, whether the answer was true or
        // false.
        EXPECT_TRUE(before.Matches(root.board));
    }
}

TEST(BlackSpareMoves, SecondStepAfterAGivenFirstStep)
{
    perft::TRoot root;
    // The rook on d4 has stepped (in thought) to d3: c3 and e3 are open.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/3p4/2prp3/8/8/K7 b - - 0 1", 4));
    // Arguments are zero-based file and rank, start square first: 3, 3 is d4 and 3, 2 is d3.
    EXPECT_TRUE(HasBlackRookSecondStep(root.board, 3, 3, 3, 2));
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/3p4/2prp3/2p1p3/3p4/K7 b - - 0 1", 4));
    // Pawns fill c3, e3 and d2, so only d4, where the rook came from, is left.
    EXPECT_FALSE(HasBlackRookSecondStep(root.board, 3, 3, 3, 2));
    // The b1 bishop has stepped to c2: on to d1 or d3, unless both are held.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/1pp5/p7/1b5K b - - 0 1", 4));
    EXPECT_TRUE(HasBlackBishopSecondStep(root.board, 1, 0, 2, 1));
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/3p4/1p6/p7/1b5K b - - 0 1", 4));
    // The d4 pawn is on neither diagonal through c2, so d1 and d3 stay open.
    EXPECT_TRUE(HasBlackBishopSecondStep(root.board, 1, 0, 2, 1));
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/1p1p4/p7/1b1n3K b - - 0 1", 4));
    // With b3, d3 and d1 all held by black men, c2 leads only back to b1.
    EXPECT_FALSE(HasBlackBishopSecondStep(root.board, 1, 0, 2, 1));
}
