// Promotion and passed-pawn tests of the pre-evaluation in small pawn endings.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/promotion_predicates.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

// The answer covers every black move that ends on the given square, so with no such move, as for
// h5, it is true. After Kd7 the pawn needs two steps from a6, and a7 Kc7 a8 gets there first;
// after Kb8 the king is in front of it.
TEST(PromotionTests, EveryBlackMoveOntoTheSquareStillLeavesAPromotion)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool expected;
        const char* why;
    } const cases[] = {
        {"8/2k5/P7/8/8/8/8/K7 b - - 0 1", "h5", true, "no black move lands on h5"},
        {"8/2k5/P7/8/8/8/8/K7 b - - 0 1", "b8", false, "Kb8 stops the pawn"},
        {"8/2k5/P7/8/8/8/8/K7 b - - 0 1", "d7", true, "Kd7 leaves the pawn's square"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 21)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(DoesEveryBlackMoveOntoSquareAllowPromotion(root.board, Sq(c.square)), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

// A single bad reply is enough for false: in the second row the king moves would let the pawn run,
// but the knight on b2 can take on d1.
TEST(PromotionTests, BlackRepliesLeaveWhiteAheadUnlessOneTakesAWhiteFigure)
{
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
    } const cases[] = {
        {"7k/8/1P6/8/8/8/8/K7 b - - 0 1", true, "every king move leaves the pawn running"},
        {"7k/8/1P6/8/8/8/1n6/K2N4 b - - 0 1", false, "Nxd1 takes a white knight"},
        {"1k6/8/1P6/8/8/8/8/K7 b - - 0 1", false, "the king stops the pawn and White took no pawn"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 21)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(DoAllBlackRepliesLeaveWhiteAhead(root.board), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

// The test looks one black move ahead. The rook on h1 does not attack b8 yet, but from h8 it
// would, along the empty squares of the eighth rank. An attack on the pawn where it stands, as by
// the knight on d6, also rules the push out.
TEST(PromotionTests, ASeventhRankPawnAdvancesSafelyOnlyWhenNoBlackManCanComeToItsSquare)
{
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/1P6/8/8/8/8/8/K7 w - - 0 1", true, "b8 is free and out of reach"},
        {"8/1P6/4k3/8/8/8/8/K6r w - - 0 1", false, "the rook reaches h8 and attacks b8"},
        {"1n2k3/1P6/8/8/8/8/8/K7 w - - 0 1", false, "b8 is occupied"},
        {"4k3/1P6/3n4/8/8/8/8/K7 w - - 0 1", false, "the knight on d6 attacks b7"},
    };
    for (const auto& c : cases) {
        // A new root for each row, so no state passes from one position to the next.
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 21)) << c.fen;
        EXPECT_EQ(HasSafeSeventhRankPawnPush(root.board), c.expected) << c.why;
    }
}

// The comparison follows a successful answer, the case in which the test has followed a pawn to
// its promotion.
TEST(PromotionTests, TheScratchPositionIsPutBackWholeAfterThePawnTests)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "7k/8/1P6/8/8/8/8/K7 w - - 0 1", 21));
    const TPositionSnapshot before(root.board);
    // The pawn needs two steps to b8, and the king, six files away, cannot reach it in that time.
    EXPECT_TRUE(CanAnyWhitePawnPromoteInTime(root.board)) << "b6 runs, the king on h8 is far";
    EXPECT_TRUE(before.Matches(root.board));
    // A second root with bare kings covers the case without pawns, where there is nothing to
    // promote and the answer must be false.
    perft::TRoot bare;
    ASSERT_TRUE(matesearch::SetUpFen(bare, "7k/8/8/8/8/8/8/K7 w - - 0 1", 21));
    EXPECT_FALSE(CanAnyWhitePawnPromoteInTime(bare.board));
}

} // namespace
