// A bishop's reach towards the block around a square and its steps towards the
// centre, on positions whose answers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/bishop_reach.h"
#include "support/fen_position.h"
#include "support/squares.h"

TEST(BishopReach, ZoneAroundASquare)
{
    struct Case {
        const char* fen;
        const char* bishop;
        const char* centre;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/B6K w - - 0 1", "a1", "e4", true, "a1 is one file outside the block b-h / 1-7 around e4"},
        {"B6k/1P6/8/8/8/8/8/7K w - - 0 1", "a8", "e4", true, "a8 is one step outside the block: hemmed in or not"},
        // Centre h8: the block is clipped to e-h / 5-8; from a1 three free squares up-right.
        {"7k/6p1/8/8/8/8/8/B6K w - - 0 1", "a1", "h8", true, "b2, c3, d4 free"},
        {"7k/6p1/8/8/8/2p5/8/B6K w - - 0 1", "a1", "h8", false, "c3 blocks the only diagonal"},
        // Centre a4: the block is a-d / 1-7; h4 stands four files right of it.
        {"k7/8/8/8/7B/8/8/K7 w - - 0 1", "h4", "a4", true, "g5, f6, e7 up-left free"},
        {"k7/8/8/6p1/7B/6p1/8/K7 w - - 0 1", "h4", "a4", false, "g5 and g3 both blocked"},
        {"k7/8/8/6p1/7B/8/8/K7 w - - 0 1", "h4", "a4", true, "g5 blocked, g3, f2, e1 down-left free"},
        // Centre a1: the block is a-d / 1-4; from h4 the down-left diagonal ends on e1, outside it.
        {"k7/8/8/8/7B/8/8/7K w - - 0 1", "h4", "a1", false, "the slack test fails (4 files against 0 ranks)"},
        {"1k6/8/8/8/8/8/8/K6B w - - 0 1", "h1", "a1", false, "h1: the slack test fails along the first rank"},
        {"7B/8/8/8/8/8/k7/7K w - - 0 1", "h8", "a1", true, "h8 down-left over g7, f6, e5 into the block"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanBishopReachZoneAroundSquare(*TFenPosition(c.fen), Sq(c.bishop), Sq(c.centre)), c.expected) << c.why;
}

TEST(BishopReach, StepTowardsTheCentre)
{
    const TSquareCase cases[] = {
        {"7k/8/8/2P1P3/3B4/2P1P3/8/K7 w - - 0 1", "d4", false, "all four neighbours hold white men, none next to the king"},
        {"8/7k/8/8/8/8/1B6/K7 w - - 0 1", "b2", true, "c3 is a central square"},
        {"6k1/8/8/8/8/8/8/B6K w - - 0 1", "a1", false, "b2 is not central and far from the king"},
        // The bishop b2 is pinned along the b-file by the rook b8.
        {"1r6/8/8/8/8/3k4/1B6/1K6 w - - 0 1", "b2", true, "c3 is next to the black king: no pin test"},
        {"1r6/7k/8/8/8/8/1B6/1K6 w - - 0 1", "b2", false, "c3 would leave the pin line"},
        // The bishop c3 is pinned along the long diagonal by the black bishop f6.
        {"7k/8/5b2/8/8/2B5/8/K7 w - - 0 1", "c3", true, "d4 stays on the pin line"},
        {"7k/8/5b2/8/3P4/2B5/8/K7 w - - 0 1", "c3", false, "d4 holds a white pawn; b2 is not central"},
        {"7k/8/8/8/8/2b5/8/7K b - - 0 1", "c3", true, "a black bishop: d4 is central and empty"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(CanBishopStepTowardsCentre(*TFenPosition(c.fen), Sq(c.square)), c.expected) << c.why;
}
