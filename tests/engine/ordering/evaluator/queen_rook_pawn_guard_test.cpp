// The black pawn guard tests of the queen-against-rook search: can a black
// pawn step to guard a square, and does the stored queen square fall under
// such a guard in the pattern position.
#include <gtest/gtest.h>

#include "engine/ordering/evaluator/strong_check_predicates.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

TEST(QueenRookPawnGuard, ABlackPawnStepsOnceOrTwiceToGuardTheSquareUnlessAPinHoldsIt)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool expected;
        const char* why;
    } const cases[] = {
        {"7k/8/2p5/8/8/8/8/K7 b - - 0 1", "d4", true, "c6-c5 attacks d4"},
        {"7k/8/2p5/2P5/8/8/8/K7 b - - 0 1", "d4", false, "c5 is occupied"},
        {"7k/8/4p3/8/8/8/8/K7 b - - 0 1", "d4", true, "e6-e5 from the h-side"},
        {"7k/4p3/8/8/8/8/8/K7 b - - 0 1", "d4", true, "the double step e7-e5 guards a fourth-rank square"},
        {"7k/4p3/8/8/8/8/8/K7 b - - 0 1", "d5", true, "e7-e6 guards d5"},
        {"7k/4p3/8/8/8/8/8/K7 b - - 0 1", "d3", false, "no double step reaches d3's guard square"},
        {"7k/4p3/4N3/8/8/8/8/K7 b - - 0 1", "d4", false, "the double step is blocked on e6"},
        {"7k/8/4p3/8/8/8/8/K7 b - - 0 1", "d6", false, "nothing guards a square of the sixth rank"},
        {"k7/8/2p5/8/4B3/8/8/K7 b - - 0 1", "d4", false, "c6 is pinned along the diagonal to a8"},
        {"2k5/8/2p5/8/8/8/8/K1R5 b - - 0 1", "d4", true, "a pin along the pawn's own file lets it step"},
        {"7k/8/p7/8/8/8/8/K7 b - - 0 1", "b4", true, "a pawn on the a-file is never held"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(CanBlackPawnGuardSquare(root.board, Sq(c.square)), c.expected) << c.why << ": " << c.fen;
    }
}

TEST(QueenRookPawnGuard, TheStoredQueenSquareUnderAPawnGuardHoldsOnlyInTheSafePattern)
{
    // Kings two apart, the queen on d4 safe, the rook's checks all answered by
    // a capture, no mate in one after a pass: c6-c5 would guard d4.
    const char* pattern = "4k3/8/2p1K3/4P3/3Q4/8/8/5r2 b - - 0 1";
    struct TCase {
        const char* fen;
        BYTE stored;
        bool expected;
        const char* why;
    } const cases[] = {
        {pattern, Sq("d4"), true, "the pattern"},
        {pattern, NO_SQUARE, false, "no queen square stored"},
        {pattern, Sq("d3"), false, "no pawn can guard d3"},
        {"4k3/8/2p1K3/8/3Q4/8/8/5r2 b - - 0 1", Sq("d4"), false, "Re1+ is a check White cannot take"},
        {"4k3/8/2p1K3/4Pn2/3Q4/8/8/5r2 b - - 0 1", Sq("d4"), false, "the knight on f5 attacks the queen"},
        {"4k3/8/2p5/4P2K/3Q4/8/8/5r2 b - - 0 1", Sq("d4"), false, "the kings stand three apart"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 9)) << c.fen;
        root.context->m_pinnedRookState.NotePinningQueen(c.stored);
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(CanBlackPawnGuardStoredQueenSquare(root.board), c.expected) << c.why << ": " << c.fen;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

} // namespace
