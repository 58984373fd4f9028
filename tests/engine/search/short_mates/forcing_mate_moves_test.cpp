// The white moves that force mate by the quicker-mate test, and the king move
// into opposition that does.
#include <gtest/gtest.h>

#include "engine/search/short_mates/forcing_mate_moves.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

TEST(ForcingMateMoves, MoveForcingMate)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", true, "a check that leaves no reply is mate"},
        {"7k/4Q3/6K1/8/8/8/8/8 w - - 0 1", "e7f7", false, "a quiet move that leaves no reply is stalemate"},
        {"7k/4Q3/6K1/8/8/8/8/8 w - - 0 1", "e7d8", true, "Qd8 is mate"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 5)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(DoesMoveForceMate(setup.root, matesearch::ParseCoordinates(c.move)), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(ForcingMateMoves, OppositionKingMove)
{
    matesearch::TPositionSetup far;
    ASSERT_TRUE(far.SetUpWithPlies("4k3/8/8/8/4K3/8/8/7R w - - 0 1", 5));
    EXPECT_FALSE(HasMatingOppositionKingMove(far.root)) << "four squares apart: no king move is tried";
    // Ke6 takes the opposition, but after Kd8 (or Kf8) Rh8+ the king gets out
    // by c7 (or g7): no mate in two, as the brute force confirms.
    matesearch::TPositionSetup near;
    ASSERT_TRUE(near.SetUpWithPlies("4k3/8/8/4K3/8/8/8/7R w - - 0 1", 3));
    EXPECT_FALSE(HasMatingOppositionKingMove(near.root));
    EXPECT_FALSE(bruteforce::WhiteMatesIn(near.root, 2));
}
