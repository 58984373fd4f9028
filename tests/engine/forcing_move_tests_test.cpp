// Forcing-move tests of the computed-depth quicker-mate search.
#include <gtest/gtest.h>

#include "engine/heuristics/forcing_move_tests.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

// The queen cases share one position, so they separate the two ways of leaving Black without a
// reply: f6f7 gives no check and must answer false, f6d8 gives check and must answer true. The
// root is copied before each call, because the byte comparison afterwards has to show that trying
// the move left no trace on it.
TEST(ForcingMoveTests, MoveForcingMate)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", true, "a check that leaves no reply is mate"},
        {"7k/8/5QK1/8/8/8/8/8 w - - 0 1", "f6f7", false, "a quiet move that leaves no reply is stalemate"},
        {"7k/8/5QK1/8/8/8/8/8 w - - 0 1", "f6d8", true, "Qd8 is mate"},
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

TEST(ForcingMoveTests, SquareBetweenOpposedKings)
{
    // Kings on e3 and e1 share a file with one square between them. Kings a knight's move apart,
    // f3 and e1, have none, and the answer is then 0. The c1 and e1 case covers a shared rank.
    EXPECT_EQ(GetSquareBetweenOpposedKings(placement::Board("8/8/8/8/8/4k3/8/4K3")), Sq("e2"));
    EXPECT_EQ(GetSquareBetweenOpposedKings(placement::Board("8/8/8/8/8/5k2/8/4K3")), 0);
    EXPECT_EQ(GetSquareBetweenOpposedKings(placement::Board("8/8/8/8/8/8/8/2k1K3")), Sq("d1"));
}

TEST(ForcingMoveTests, OppositionKingMove)
{
    matesearch::TPositionSetup far;
    ASSERT_TRUE(far.SetUpWithPlies("4k3/8/8/8/4K3/8/8/7R w - - 0 1", 5));
    EXPECT_FALSE(HasMatingOppositionKingMove(far.root)) << "four squares apart: no king move is tried";
    // Ke6 takes the opposition, but after Kd8 (or Kf8) Rh8+ the king gets out
    // by c7 (or g7): no mate in two, as the brute force confirms.
    matesearch::TPositionSetup near;
    // Three plies are just enough for a mate in two: king move, reply, mating move.
    ASSERT_TRUE(near.SetUpWithPlies("4k3/8/8/4K3/8/8/8/7R w - - 0 1", 3));
    EXPECT_FALSE(HasMatingOppositionKingMove(near.root));
    EXPECT_FALSE(bruteforce::WhiteMatesIn(near.root, 2));
}
