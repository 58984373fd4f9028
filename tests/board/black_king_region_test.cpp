// The span of the black king's region and a move's rating by it, worked out
// by hand on small positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/black_king_region.h"
#include "support/board_perft.h"
#include "support/squares.h"

namespace {

// A root read from FEN (the test fails on a position no game reaches) with the
// plies left set as given.
bool SetUpWithPlies(perft::TBoardRoot& root, const std::string& fen, WORD plies)
{
    if (!perft::SetUp(root, fen, 1))
        return false;
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = plies;
    return true;
}

// The span of the black king's region (the smaller of its numbers of files
// and ranks), worked out by hand; a move's rating is the span with the man
// moved, the position itself left as it was.
TEST(BlackKingRegion, RegionSpanAndMoveRating)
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
        perft::TBoardRoot root;
        ASSERT_TRUE(SetUpWithPlies(root, c.fen, 6)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CountDistinctZoneLines(root.board), c.span) << c.fen << ": " << c.why;
        if (c.from != nullptr) {
            EXPECT_EQ(RateMoveEffect(root.board, Sq(c.from), Sq(c.to)), c.rating) << c.fen << ": " << c.why;
        }
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen;
    }
}

} // namespace
