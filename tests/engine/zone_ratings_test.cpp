// The black pawn on the lower half of the board that no white man stops,
// worked out on hand-made positions: the king's count of moves against the
// pawn's, the white pieces and pawns that reach it or its way.
#include <gtest/gtest.h>

#include "engine/ordering/preevaluation/zone_ratings.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

TEST(ZoneRatings, UnstoppableBlackPawnInTheLowerHalf)
{
    struct Case {
        const char* fen;
        const char* pawn; // nullptr: none
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/p7/8/8/7K w - - 0 1", "a4", "the king on h1 is far too late"},
        {"7k/8/8/8/p7/8/8/4K3 w - - 0 1", nullptr, "Kd2 a3 Kc2 a2 Kb2 a1=Q Kxa1"},
        {"7k/8/8/8/p7/8/8/4K3 b - - 0 1", "a4", "Black first: a3 Kd2 a2 Kc2 a1=Q"},
        {"7k/8/8/8/p7/8/8/1R5K w - - 0 1", nullptr, "the rook holds the first rank"},
        {"7k/8/8/8/p7/1P6/8/7K w - - 0 1", nullptr, "bxa4"},
        {"7k/8/8/8/p7/8/P7/7K w - - 0 1", nullptr, "the white pawn a2 stands in the way"},
        {"7k/8/8/p7/8/8/8/7K w - - 0 1", nullptr, "a5 is on the upper half"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? 7 : 6))
            << c.fen;
        const int expected = c.pawn == nullptr ? NO_SQUARE : Sq(c.pawn);
        EXPECT_EQ(FindUnstoppableBlackPawnInLowerHalf(root.board), expected) << c.fen << ": " << c.why;
    }
}

} // namespace
