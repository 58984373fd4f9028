// Two tests of the first-move preparation: a quiet move that threatens a mate
// in one should Black pass, and the locked pawn chains that only a knight can
// work through.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

namespace {

// Each row is checked twice: the brute force settles whether the threat exists after a black pass,
// then the predicate judges the move from the position before it.
TEST(FirstMoveThreatTests, QuietReplyThreatMove)
{
    // bThreat and bExpected are separate because a real threat is not enough. Rxa2 does threaten
    // Ra8 mate, but as a capture it must still be turned down.
    struct Case {
        const char* fen;
        const char* move;
        const char* afterPass; // the position after the move with Black passing; "" when not asked
        bool bThreat;          // White mates in one there (checked by brute force)
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", "a1e1", "7k/6pp/8/8/8/8/8/4R1K1 w - - 0 1", true, true,
         "Re8 mates on the back rank"},
        {"3r3k/6pp/8/8/8/8/8/R5K1 w - - 0 1", "a1e1", "3r3k/6pp/8/8/8/8/8/4R1K1 w - - 0 1", false, false,
         "the black rook guards the back rank"},
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "", false, false, "a check is not quiet"},
        {"7k/6pp/8/8/8/8/p7/R5K1 w - - 0 1", "a1a2", "7k/6pp/8/8/8/8/R7/6K1 w - - 0 1", true, false,
         "a capture is not quiet, though it threatens Ra8"},
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", "g1f1", "7k/6pp/8/8/8/8/8/R4K2 w - - 0 1", true, true,
         "a king move that keeps the threat of Ra8"},
    };
    for (const Case& c : cases) {
        // The row with Ra8+ has no passed position, because Black may not pass while in check.
        if (*c.afterPass != '\0') {
            perft::TRoot pass;
            // The plies are two fewer than the 7 of the root below: one for White's move and one
            // for Black's pass.
            ASSERT_TRUE(matesearch::SetUpWithPlies(pass, c.afterPass, 5));
            EXPECT_EQ(bruteforce::WhiteMatesIn(pass.board, 1), c.bThreat) << c.afterPass << ": the threat";
        }
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7));
        // The slot for the root's plies is copied as well as the root, so a trial move left behind
        // in it shows up as a difference in bytes.
        TChessboard* slot = root.context->ChildSlot(root.board.m_shPliesLeft);
        const TChessboard slotBefore = *slot;
        const TChessboard before = root.board;
        EXPECT_EQ(IsQuietReplyThreatMove(root.board, matesearch::ParseCoordinates(c.move)), c.bExpected)
            << c.fen << " " << c.move << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(root.board, before));
        EXPECT_TRUE(placement::SameBytes(*slot, slotBefore)) << "the child slot is put back";
    }
}

// A lock needs several conditions at once, and each false row breaks one of them.
TEST(FirstMoveThreatTests, PawnChainLockPosition)
{
    struct Case {
        const char* placement;
        bool bExpected;
        const char* why;
    };
    // In the first row d4 faces d5 and e5 faces e6, so no pawn can advance, and none has anything
    // to take. With the knight on c4 the d5 pawn has a capture and the chain can open. In the
    // fifth row d5 and f5 are blocked too, but neither guards the other.
    const Case cases[] = {
        {"7k/8/4p3/3pP3/3P4/8/8/KN6", true, "d4-e5 against d5-e6, the d5 pawn guarded by e6, a knight"},
        {"7k/8/4p3/3pP3/2NP4/8/8/K7", false, "the d5 pawn can take the knight on c4"},
        {"7k/8/4p3/3pP3/3P4/8/8/KB6", false, "no knight to work through the chains"},
        {"7k/8/4p3/3pP3/3P4/8/8/KN5r", false, "a rook on the board"},
        {"7k/8/8/3p1p2/3P1P2/8/8/KN6", false, "locked pawns, but none guards another"},
        {"7k/8/4p3/3pP3/3P4/8/P7/KN6", false, "the a2 pawn can still advance"},
        {"7k/8/8/8/8/8/8/KN6", false, "Black has no pawn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPawnChainLockPosition(placement::Board(c.placement)), c.bExpected) << c.placement << ": " << c.why;
}

} // namespace
