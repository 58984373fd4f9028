// A white rook holding the promotion square of a black pawn.
#include <gtest/gtest.h>

#include <string>

#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/heuristics/promotion_races/rook_promotion_blockade.h"

// Asks whether the h1 rook can hold c1 against the c2 pawn, first with a bare black king and pawn,
// then with a black piece that has a useful capture. Each row gets its own search setup, and the
// position must come back unchanged.
TEST(RookPromotionBlockade, RookHoldsThePromotionSquare)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/4K3/2p5/7R w - - 0 1", true, "only king moves answer Rc1"},
        {"k7/8/8/8/8/b3K3/2p5/7R w - - 0 1", false, "the bishop takes the rook on c1"},
        {"k7/8/8/8/r2P4/4K3/2p5/7R w - - 0 1", false, "the black rook takes the d4 pawn"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        const TChessboard before = setup.root;
        // The squares go in as rook, promotion square, pawn: 7, 2 and 10.
        EXPECT_EQ(CanWhiteRookBlockadePromotionSquare(setup.root, Sq("h1"), Sq("c1"), Sq("c2")), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}
