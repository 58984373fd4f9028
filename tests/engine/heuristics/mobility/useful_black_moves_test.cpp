// Relieving moves of single black men, on hand-checked positions: a free
// quiet move relieves, a pawn's push does not count when only captures are
// asked, and moves that all allow a mate in one do not relieve.
#include <gtest/gtest.h>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/heuristics/mobility/useful_black_moves.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

TEST(RelievingBlackMove, FreeMovesCapturesAndMatesInOne)
{
    struct Case {
        const char* fen;
        const char* man;
        bool bCapturesOnly;
        bool expected;
        const char* why;
    } cases[] = {
        {"k7/8/8/7r/8/8/8/4K3 b - - 0 1", "h5", false, true, "the rook has free moves"},
        {"k7/8/8/3p4/8/8/8/4K3 b - - 0 1", "d5", true, false, "only captures count for the pawn, and it has none"},
        {"k7/8/8/3p4/8/8/8/4K3 b - - 0 1", "d5", false, true, "the push itself is free"},
        {"k7/8/8/3p4/4N3/8/8/4K3 b - - 0 1", "d5", true, true, "dxe4 takes a knight nothing retakes"},
        {"7k/p5pp/8/8/8/8/8/1R2K3 b - - 0 1", "a7", false, false, "every pawn move allows Rb8 mate"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 4)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(HasBlackManRelievingMove(root.board, Sq(c.man), c.bCapturesOnly), c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board));
    }
    // The mate in one after each pawn move of the last case, by brute force.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/p5pp/8/8/8/8/8/1R2K3 b - - 0 1", 4));
    for (const char* move : {"a7a6", "a7a5"}) {
        TChessboard* after = matesearch::Play(root.board, move);
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(bruteforce::WhiteMatesIn(*after, 1)) << move;
    }
}
