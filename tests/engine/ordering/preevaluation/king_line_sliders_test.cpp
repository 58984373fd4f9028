// Two white line pieces of the ray's kind on a ray from the black king,
// whatever stands between them.
#include <gtest/gtest.h>

#include "support/perft_driver.h"
#include "board/black_king_zone.h"

namespace {

// Each row sets up a position as a perft root and asks about a single ray; the rows expecting
// false each fail on one point: the kind of piece, the side of the king or the number of sliders.
TEST(KingLineSliders, TwoOfTheRaysKindAnywhereOnIt)
{
    // The steps lead away from the king: 0, -1 runs from e8 down the e-file, while 0, 1 leaves the
    // board at once.
    struct Case {
        const char* fen;
        int fileStep, rankStep;
        bool expected;
        const char* why;
    } cases[] = {
        {"4k3/8/4n3/8/4R3/8/4Q3/K7 w - - 0 1", 0, -1, true, "rook and queen down the file, a knight before them"},
        {"4k3/8/4n3/8/4R3/8/4B3/K7 w - - 0 1", 0, -1, false, "a bishop does not count on a file"},
        {"4k3/4p3/8/8/4R3/8/8/K3R3 w - - 0 1", 0, 1, false, "the rooks stand on the other side of the king"},
        {"7k/6p1/5B2/8/3Q4/8/8/K7 w - - 0 1", -1, -1, true, "bishop and queen behind a black pawn"},
        {"7k/6p1/5R2/8/3Q4/8/8/K7 w - - 0 1", -1, -1, false, "a rook does not count on a diagonal"},
        {"7k/6p1/5B2/8/8/8/8/K7 w - - 0 1", -1, -1, false, "one slider only"},
    };
    // A FEN that fails to set up ends the test; a wrong answer lets the remaining rows run.
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        EXPECT_EQ(HasTwoWhiteSlidersOnKingLine(root.board, c.fileStep, c.rankStep), c.expected) << c.fen << ": " << c.why;
    }
}

} // namespace
