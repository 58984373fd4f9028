// Black pawns held by a white bishop, on positions checked by hand: the
// bishop on a2 covers b3, c4 and d5, the push squares of b4, c5 and d6.
#include <gtest/gtest.h>

#include <cstring>

#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/bishop_held_pawns.h"

TEST(BishopHeldPawns, CountsThePawnsTheBishopHolds)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool held;
        const char* why;
    };
    // The first two rows share one position and differ in plies alone, so the limit lies between
    // 15 and 17. The next two differ by the d6 pawn: with h5 stopped by h4, the pawns b4 and c5
    // make two held pawns, which is not enough, and d6 makes the third.
    const Case cases[] = {
        {"7k/8/3p4/2p5/1p6/8/B7/K7 w - - 0 1", 17, true, "three pawns step only onto the bishop's squares"},
        {"7k/8/3p4/2p5/1p6/8/B7/K7 w - - 0 1", 15, false, "fifteen plies are too few"},
        {"7k/8/8/2p4p/1p5P/8/B7/K7 w - - 0 1", 17, false, "two held pawns; the blocked h5 pawn is not counted"},
        {"7k/8/3p4/2p4p/1p5P/8/B7/K7 w - - 0 1", 17, true, "three held pawns and a blocked one"},
        {"7k/8/6p1/2p5/1p6/7N/B7/K7 w - - 0 1", 17, false, "g5 is covered by the knight alone"},
        {"7k/8/3p4/2p5/1p6/8/B7/K6n w - - 0 1", 17, false, "the knight on h1 has a safe move"},
        {"7k/8/3p4/2p5/1p6/P7/BK6/8 w - - 0 1", 17, false, "the b4 pawn could take the a3 pawn (the king takes back)"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 9, 1)) << c.fen;
        // Both counters take the row's value in place of what SetUp made of its 9; otherwise the
        // rows for 17 and 15 plies would ask the same question twice.
        setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = c.plies;
        const TChessboard before = setup.root;
        EXPECT_EQ(AreBlackPawnsHeldByWhiteBishop(setup.root), c.held) << c.why;
        // Compares the board object byte for byte, so the predicate must put back whatever it
        // changes while testing. Data reached through the board's pointers, such as the search
        // context, is not covered.
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << c.why;
    }
}

TEST(BishopHeldPawns, SafeMovesOfBlackMenOtherThanTheKing)
{
    struct Case {
        const char* fen;
        bool safe;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/3p4/2p5/1p6/8/B7/K7 w - - 0 1", false, "every pawn step is taken by the bishop"},
        {"7k/8/3p4/2p5/1p6/8/B7/K6n w - - 0 1", true, "the knight goes to f2 or g3 unpunished"},
        {"7k/8/6K1/8/8/n7/8/R7 b - - 0 1", false, "every knight move opens the a-file for Ra8 mate"},
        {"k1N5/1rB5/8/3B4/8/n7/8/RK6 w - - 0 1", false,
         "White passed in double check, which records no checker square: Rb7 (pinned on a8-d5) and Na3 (pinned on "
         "the a-file) cannot move"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 9, 1)) << c.fen;
        // Three of the four rows have White to move: the predicate answers for Black whichever
        // side is on move.
        EXPECT_EQ(HasBlackNonKingSafeMove(setup.root), c.safe) << c.why;
    }
}
