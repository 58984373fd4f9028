// The mate-or-safe-promotion race: a mate in one or a queen promotion that
// Black cannot win at once, within the levels asked.
#include <gtest/gtest.h>

#include "support/mate_search_setup.h"
#include "engine/heuristics/promotion_races/mate_or_promotion_race.h"

namespace {

// Each row pairs a position with a level and the expected answer, and AskLevel turns the level
// into one of three depth-specific calls. The test sets up a new root for each row, asks the
// question, then compares the board with a copy byte for byte, since the calls take it by
// non-const reference.
struct TRaceCase {
    const char* fen;
    int level;
    bool bWins;
    const char* what;
};

bool AskLevel(TChessboard& p, int level)
{
    // Any level other than 1 or 2 reaches the depth-three call.
    switch (level) {
    case 1: return CanWhiteMateOrPromoteSafelyDepth1(p);
    case 2: return CanWhiteMateOrPromoteSafelyDepth2(p);
    default: return CanWhiteMateOrPromoteSafelyDepth3(p);
    }
}

TEST(MateOrPromotionRace, WorkedExamples)
{
    // Several rows are pairs with one difference. The a6 pawn fails at level 1 and wins at level
    // 2; the h8 rook guards a8 along the rank, and the e7 knight guards c8, so the king cannot
    // take the new queen.
    const TRaceCase cases[] = {
        {"8/P7/8/8/8/8/k7/7K w - - 0 1", 1, true, "a queen on a8 that nothing attacks"},
        {"1r6/P7/8/8/8/8/k7/7K w - - 0 1", 1, true, "the capture on b8 promotes safely"},
        {"1r6/P7/8/8/8/8/8/k6K w - - 0 1", 1, true, "still the capture"},
        {"r7/P7/8/8/8/8/k7/7K w - - 0 1", 1, false, "the pawn is blocked, no mate"},
        {"8/8/P7/8/8/8/k7/7K w - - 0 1", 1, false, "the pawn needs two moves"},
        {"8/8/P7/8/8/8/k7/7K w - - 0 1", 2, true, "two white turns: a7 and a8"},
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, true, "a mate in one"},
        {"8/Pk6/8/8/8/8/8/K7 w - - 0 1", 1, false, "a queen next to the king, undefended"},
        {"7R/Pk6/8/8/8/8/8/K7 w - - 0 1", 1, true, "a queen next to the king, defended along the rank"},
        {"2k5/P7/8/1K6/8/8/8/8 w - - 0 1", 1, true, "a checking queen away from the king"},
        // The pawn's step opens the rook's rank: a double check.
        {"8/R1Pk4/8/8/8/8/8/7K w - - 0 1", 1, false, "discovered check, the queen next to the king undefended"},
        {"8/R1PkN3/8/8/8/8/8/7K w - - 0 1", 1, true, "discovered check, the queen next to the king defended"},
    };
    for (const TRaceCase& c : cases) {
        perft::TRoot root;
        // A position that cannot be set up ends the whole test here, so later rows are not run.
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 7)) << c.what;
        const TChessboard before = root.board;
        EXPECT_EQ(AskLevel(root.board, c.level), c.bWins) << c.what;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.what;
    }
}

} // namespace
