// Whether Black's only mobile man is a rook or a queen beside a stuck king,
// on positions checked by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/perft_driver.h"
#include "engine/ordering/reply_predicates/mobile_men_predicates.h"

namespace {

struct TCase {
    const char* fen;
    bool expected;
    const char* why;
};

} // namespace

TEST(MobileMenTests, OnlyARookOrQueenMovesBesideAStuckKing)
{
    const TCase cases[] = {
        // King a8 boxed in by its rook b8, the king c7 and the bishop c5 (a7).
        {"kr6/2K5/8/2B5/8/8/8/8 b - - 0 1", true, "the rook is the one mobile man"},
        {"kr6/2K5/8/2B5/8/8/8/8 w - - 0 1", true, "counted after a White pass"},
        {"kq6/8/K7/8/8/8/8/8 b - - 0 1", true, "a queen counts as well"},
        {"kb6/8/K7/8/8/8/8/8 b - - 0 1", false, "a bishop does not"},
        {"kn6/8/1K6/8/8/8/8/8 b - - 0 1", false, "a knight does not"},
        {"kr6/2K5/8/2B5/7p/8/8/8 b - - 0 1", false, "the pawn h5 moves too"},
        {"k7/8/1K6/8/8/8/8/8 b - - 0 1", false, "only the king moves (b8)"},
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", false, "stalemate: nothing moves"},
        {"kr6/8/8/8/8/8/8/7K b - - 0 1", false, "the king moves as well"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        EXPECT_EQ(IsOnlyBlackRookOrQueenMobile(root.board), c.expected) << c.fen << ": " << c.why;
    }
}
