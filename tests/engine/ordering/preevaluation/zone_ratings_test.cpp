// The black pawn on the lower half of the board that no white man stops,
// worked out on hand-made positions: the king's count of moves against the
// pawn's, the white pieces and pawns that reach it or its way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/black_pawn_stoppers.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "board/black_king_region.h"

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

// The span of the black king's region (the smaller of its numbers of files
// and ranks), worked out by hand; a move's rating is the span with the man
// moved, the position itself left as it was.
TEST(ZoneRatings, RegionSpanAndMoveRating)
{
    struct Case {
        const char* fen;
        int span;
        const char* from; // nullptr: no move rated
        const char* to;
        int rating;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6Q1/8/8/8/8/K7 b - - 0 1", 1, "g6", "a6", 2,
         "Qg6 leaves the king h8 alone; from a6 the queen shuts it in on the seventh and eighth ranks"},
        {"k7/8/8/8/8/8/8/1RK5 b - - 0 1", 1, "a8", "a7", 1,
         "the rook b1, guarded by the king, holds the b-file and a1; a king step down the a-file keeps it there"},
        {"k7/8/8/8/8/8/8/1R5K b - - 0 1", 8, "h1", "c1", 1,
         "the unguarded rook is taken on the way out; guarded from c1 it holds the king on a2-a8"},
        {"8/8/8/8/8/8/8/k1K5 b - - 0 1", 8, nullptr, nullptr, 0, "every file and rank: a1-a8, e1-h1 and the rest past the white king's field"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 6)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CountDistinctZoneLines(root.board), c.span) << c.fen << ": " << c.why;
        if (c.from != nullptr) {
            EXPECT_EQ(RateMoveEffect(root.board, Sq(c.from), Sq(c.to)), c.rating) << c.fen << ": " << c.why;
        }
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen;
    }
}

} // namespace
