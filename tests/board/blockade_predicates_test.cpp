// A black line piece that reaches a square (the square of a black pawn held
// by a white man) along a line no man blocks.
#include <gtest/gtest.h>

#include "board/blockade_predicates.h"
#include "support/placement_board.h"
#include "support/squares.h"

TEST(BlockadePredicates, BlackLinePieceReachesSquareUnblocked)
{
    struct Case {
        const char* placement;
        const char* square;
        bool bReaches;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/3p4/3P4/K7/3r4", "d4", false, "the rook's file is blocked by the white pawn"},
        {"3r3k/8/8/8/3p4/3P4/8/K7", "d4", true, "the rook comes down the open file"},
        {"3r3k/8/3N4/8/3p4/3P4/8/K7", "d4", false, "a white knight stands in the rook's way"},
        {"7k/8/8/8/3p4/3P4/8/K5b1", "d4", true, "the bishop's diagonal g1-d4 is open"},
        {"7k/8/8/8/3p4/3PP3/8/K5b1", "d4", false, "a white pawn on e3 cuts the diagonal"},
        {"7k/q7/8/8/3p4/3P4/8/K7", "d4", true, "the queen on a7 along the diagonal"},
        {"7k/8/8/8/q2p4/3P4/8/K7", "d4", true, "the queen along the rank"},
        {"7k/8/8/8/b2p4/3P4/8/K7", "d4", false, "a bishop does not move along a rank"},
        {"7k/8/8/8/3p4/3P4/1n6/K7", "d4", false, "knights are not line pieces"},
        {"8/8/8/4k3/3p4/3P4/8/K7", "d4", false, "nor is the king"},
        {"7k/8/8/8/3p4/3P4/8/K7", "d4", false, "no black piece at all"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        EXPECT_EQ(CanBlackPieceReachSquareUnblocked(b, Sq(c.square)), c.bReaches) << c.placement << ": " << c.why;
    }
}
