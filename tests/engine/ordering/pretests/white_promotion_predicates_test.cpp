// White's most advanced pawn, a seventh-rank pawn the black king cannot stop, a
// white king move that frees a promotion and a promotion in time with a man
// lifted, on positions whose answers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include "board/black_exits.h"
#include "board/move_list.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"
#include "support/fen_position.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

TEST(WhitePromotionTests, MostAdvancedPawn)
{
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    };
    // The rank decides first, then the lower weight, then the higher file. In the fifth row b7
    // weighs 0 against 2 for g7 and wins despite its lower file. In the last row e6 weighs 4 + 4 +
    // 2 = 10, and a6 is chosen although a tie would have gone to the e-file.
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", NO_SQUARE, "no white pawn"},
        {"7k/3P4/2P5/8/8/8/8/K7 w - - 0 1", Sq("d7"), "d7 alone on the highest rank"},
        {"8/1P4P1/8/4k3/8/8/8/K7 w - - 0 1", Sq("g7"), "b7 and g7 weigh 0 each: the higher file stays"},
        {"6r1/1P4P1/8/4k3/8/8/8/K7 w - - 0 1", Sq("g7"), "the rook g8 weighs 2 on g7 but covers b8 (4)"},
        {"3N2r1/1P4P1/8/4k3/8/8/8/K7 w - - 0 1", Sq("b7"), "the knight d8 shuts the rook off b8: b7 weighs 0"},
        {"4k3/8/P3P3/8/8/8/8/K7 w - - 0 1", Sq("a6"), "e7 and e8 are the black king's (4 + 4 + 2)"},
    };
    // The temporary position lives until the end of the statement, long enough for the call and
    // the comparison. A reference to its board must not be kept beyond that.
    for (const Case& c : cases)
        EXPECT_EQ(FindMostAdvancedWhitePawn(*TFenPosition(c.fen)), c.expected) << c.why;
}

TEST(WhitePromotionTests, SeventhRankPawnTheKingCannotStop)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    };
    // Distances are king steps, the larger of the file and rank differences: from c6 to b8 that is
    // 2, to b7 it is 1. The four rows with the king on d7 and the pawn on c7 put it next to both
    // c7 and c8. There the pawn must be guarded, and c8 covered twice or by a man that is itself
    // guarded.
    const Case cases[] = {
        {"1n5k/1P6/8/8/8/8/8/K7 w - - 0 1", false, "b8 is taken"},
        {"7k/1P6/8/8/8/8/8/K7 w - - 0 1", true, "the king is six squares from b8"},
        {"R7/2Pk4/B7/8/8/8/8/K7 w - - 0 1", false, "king next to c8, c7 unguarded: covering c8 twice does not help"},
        {"R7/2Pk4/B7/8/8/8/8/K1R5 w - - 0 1", true, "c7 guarded by the rook c1, c8 covered by rook a8 and bishop a6"},
        {"R7/2Pk4/8/8/8/8/8/K1R4Q w - - 0 1", true, "c8 covered once, by the rook a8 that the queen guards"},
        {"R7/2Pk4/8/8/8/8/8/K1R5 w - - 0 1", false, "c8 covered once, by an unguarded rook"},
        {"8/1P1k4/8/8/8/8/8/K7 w - - 0 1", true, "king two squares from b8 and from b7"},
        {"8/1P6/2k5/8/8/8/8/K7 w - - 0 1", false, "king two squares from b8 but next to the unguarded b7"},
        {"8/1P6/k2N4/8/8/8/8/K7 w - - 0 1", true, "king a6 next to b7, the knight d6 guards it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasWhitePawnSafeToPromote(*TFenPosition(c.fen)), c.expected) << c.why;
}

TEST(WhitePromotionTests, PromotionInTimeWithAManLifted)
{
    TFenPosition p("r6k/8/P7/8/8/8/8/K7 w - - 0 1");
    // This must be false first, otherwise the answer after lifting the rook would prove nothing.
    ASSERT_FALSE(HasWhitePawnPromotingInTime(*p)) << "the rook a8 stands in the way";
    const TPositionSnapshot before(*p);
    // With a8 empty the pawn needs two moves, a7 and a8, while the king on h8 is six steps from
    // b8. The rook must be back on its square afterwards, since the same position is asked again
    // below.
    EXPECT_TRUE(HasWhitePawnPromotingInTimeWithoutMan(*p, Sq("a8")));
    EXPECT_TRUE(before.Matches(*p));
    // The square e4 is empty, so nothing is lifted, the rook still blocks a8 and the answer stays
    // no.
    EXPECT_FALSE(HasWhitePawnPromotingInTimeWithoutMan(*p, Sq("e4")));
    EXPECT_TRUE(before.Matches(*p));
}

TEST(WhitePromotionTests, KingMoveFreesTheSeventhRankPawn)
{
    // From c6 the king is two files away from a8, and on b7 it stands next to it, so the step adds
    // a guard. From b8 it already touched a8 and b7 adds nothing, while b6 is still two ranks
    // away.
    const TMoveCase cases[] = {
        {"7r/P7/2K5/8/8/8/8/7k w - - 0 1", "c6b7", true, "a8 watched by the rook alone, no other black man can come"},
        {"7r/P7/1nK5/8/8/8/8/7k w - - 0 1", "c6b7", false, "the knight b6 watches a8 too"},
        {"1K5r/P7/8/8/8/8/8/7k w - - 0 1", "b8b7", false, "the king stood next to a8 already"},
        {"r7/P7/2K5/8/8/8/8/7k w - - 0 1", "c6b7", true, "the rook on a8 is unguarded and no black man can come to guard it"},
        {"7r/P7/8/2K5/8/8/8/7k w - - 0 1", "c5b6", false, "the king is below the seventh rank"},
        {"8/P7/2K5/8/8/8/8/7k w - - 0 1", "c6b7", false, "no black man watches a8: the king frees nothing"},
    };
    for (const TMoveCase& c : cases) {
        TFenPosition p(c.fen);
        // The predicate is asked about the position after the king's move, so the move is played
        // first and the child is passed, not the root.
        TChessboard* after = matesearch::Play(*p, c.move);
        ASSERT_NE(after, nullptr) << c.move;
        EXPECT_EQ(DoesWhiteKingMoveFreeSeventhRankPawn(*after), c.expected) << c.why;
    }
}

TEST(WhitePromotionTests, BlackMovesComingToAttackASquare)
{
    TMove moves[kMaxMoves] = {};
    // A marker in an otherwise zeroed list: a value other than 0 shows that the entry was neither
    // filled nor cleared.
    moves[0].from = 7;
    // The king is Black's only man, and one step brings it no nearer than the g-file, six files
    // from a8, so the list must be empty.
    EXPECT_EQ(ListBlackMovesAttackingSquareExcept(*TFenPosition("7k/8/8/8/8/8/8/K7 b - - 0 1"), 0, 7, moves, NO_SQUARE), 0)
        << "the king h8 cannot come next to a8";
    EXPECT_EQ(moves[0].from, 7) << "nothing written";
}
