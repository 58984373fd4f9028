// Whether a black man covers a square next to its own king, worked out by
// hand: knights by distance, rooks and queens by walking their file or rank,
// bishops and queens by their diagonal towards the king.
#include <gtest/gtest.h>

#include "engine/heuristics/predicates/king_zone_reach.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

TEST(KingZoneReach, BlackMenThatCoverTheirKingsNeighbourhood)
{
    struct Case {
        const char* placement;
        const char* man;
        bool bExpected;
        const char* why;
    };
    // The black king stands on e5 in every row; its neighbours are d4-f6.
    const Case cases[] = {
        {"8/8/8/4k3/8/8/5n2/K7", "f2", true, "one file and three ranks away: f2 covers e4 and g4"},
        {"8/8/8/4k3/8/7n/8/K7", "h3", true, "three files and two ranks away"},
        {"8/8/8/4k3/8/8/7n/K7", "h2", false, "three files and three ranks away"},
        {"8/8/8/4k3/8/8/8/n6K", "a1", false, "four files away"},
        {"4r3/8/8/4k3/8/8/8/K7", "e8", true, "down the open e-file to e6"},
        {"4r3/4p3/8/4k3/8/8/8/K7", "e8", false, "the pawn on e7 stops the walk before the king's field"},
        {"4r3/8/4p3/4k3/8/8/8/K7", "e8", true, "e6 is reached whatever stands there"},
        {"8/8/8/4k3/r7/8/8/7K", "a4", true, "along the fourth rank to d4"},
        {"8/8/8/4k3/r1p5/8/8/7K", "a4", false, "the pawn on c4 stops the walk"},
        {"8/8/8/4k3/8/8/7K/r7", "a1", false, "a rook on no file or rank near the king"},
        {"8/8/8/4k3/8/8/8/b6K", "a1", true, "the long diagonal to d4"},
        {"8/8/8/4k3/8/2p5/8/b6K", "a1", false, "the pawn on c3 stops the diagonal"},
        {"8/8/8/4k3/b7/8/8/7K", "a4", false, "a4-b5-c6-d7: the diagonal passes the king's field by"},
        {"8/8/8/4k3/8/b7/8/7K", "a3", true, "a3-b4-c5-d6: d6 is next to the king"},
        {"4b3/8/8/4k3/8/8/8/K7", "e8", false, "a bishop on the king's file three squares away"},
        {"8/4b3/8/4k3/8/8/8/K7", "e7", true, "a bishop on the king's file two squares away"},
        {"4q3/4p3/8/4k3/8/8/8/K7", "e8", false, "a queen whose file walk is blocked, on the king's file"},
        {"8/8/8/4k3/8/8/7K/q7", "a1", true, "a queen by the long diagonal"},
        {"1K6/8/8/4k3/8/8/2p5/7q", "h1", true, "a queen by its diagonal h1-e4"},
        {"8/8/8/4k3/8/8/p7/7K", "a2", false, "a pawn never counts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanBlackPieceReachBlackKingZone(placement::Board(c.placement), Sq(c.man) & 7, Sq(c.man) >> 3),
                  c.bExpected)
            << c.placement << " " << c.man << ": " << c.why;
}

} // namespace
