// The promotion-race tests: the fewest white moves to a safe new queen in the
// one-sided look-ahead, the count after a king recapture, and whether Black
// stops a 7th-rank pawn. Each answer is worked out by hand from the squares
// Black can reach.
#include <gtest/gtest.h>

#include <cstring>

#include "support/mate_search_setup.h"
#include "engine/heuristics/verdict/promotion_races.h"

namespace {

struct TCountCase {
    const char* fen; // White to move
    bool bCaptures;
    BYTE moves;
    const char* why;
};

} // namespace

TEST(PromotionRaces, CountsTheWhiteMovesToASafeQueen)
{
    const TCountCase cases[] = {
        {"2b4k/1P6/K7/8/8/8/8/8 w - - 0 1", true, 1, "b8 is free; the pin is not looked at"},
        {"7k/8/8/P7/8/8/8/K7 w - - 0 1", true, 3, "a clear run from the 5th rank"},
        {"7k/8/P7/1P6/8/8/8/K7 w - - 0 1", true, 2, "the nearer of two runners"},
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", true, 255, "pawns below the 5th rank do not run"},
        {"7k/8/8/1P6/8/8/8/K6r w - - 0 1", true, 255, "a black rook stops every run"},
        // b5xa6 wins the rook; the a-pawn then runs unopposed.
        {"7k/8/r7/1P6/8/8/8/2K5 w - - 0 1", true, 3, "the capture clears the way"},
        {"7k/8/r7/1P6/8/8/8/2K5 w - - 0 1", false, 255, "captures not allowed"},
        // Twin: the b8 knight guards a6 and takes back, so the capture counts for nothing.
        {"1n5k/8/r7/1P6/8/8/8/2K5 w - - 0 1", true, 255, "the capture from the 5th rank is not safe"},
        // b6xa7 (the knight on b8 guards a6 and c6, not a7) leaves the pawn a
        // move from queening on a8, which the knight does not guard either.
        {"1n5k/r7/1P6/8/8/8/8/2K5 w - - 0 1", true, 2, "the capture from the 6th rank is safe"},
        // Twin: a black rook on a2 takes back on a7.
        {"1n5k/r7/1P6/8/8/8/r7/2K5 w - - 0 1", true, 255, "the capture from the 6th rank is not safe"},
        {"8/1k6/8/P7/8/8/8/K7 w - - 0 1", true, 255, "the black king watches a6 to a8"},
    };
    for (const TCountCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 9)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CountWhiteMovesToSafePromotion(root.board, c.bCaptures), c.moves) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen;
    }
}

TEST(PromotionRaces, AMatedBlackCountsAsANewQueen)
{
    // Black to move is mated by Qb7 (guarded by Kb6): no evasion to play.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/1Q6/1K6/8/8/8/P7/8 b - - 0 1", 8));
    EXPECT_EQ(CountWhiteMovesToSafePromotion(root.board, true), 1);
}

TEST(PromotionRaces, CountsAfterTheKingTakesBack)
{
    // The rook on d4 took White's queen; Kxd4 leaves the c6 pawn two moves
    // from queening.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/2P5/8/3r4/4K3/8/8 w - - 0 1", 9));
    EXPECT_EQ(CountPromotionMovesAfterKingRecapture(root.board, Sq("d4")), 2);
    // Twin: a second black piece (a knight on h1) is left after the recapture.
    perft::TRoot twin;
    ASSERT_TRUE(matesearch::SetUpWithPlies(twin, "7k/8/2P5/8/3r4/4K3/8/7n w - - 0 1", 9));
    EXPECT_EQ(CountPromotionMovesAfterKingRecapture(twin.board, Sq("d4")), 255);
    // Twin: the rook is guarded by a pawn on e5, so the king may not take.
    perft::TRoot guarded;
    ASSERT_TRUE(matesearch::SetUpWithPlies(guarded, "7k/8/2P5/4p3/3r4/4K3/8/8 w - - 0 1", 9));
    EXPECT_EQ(CountPromotionMovesAfterKingRecapture(guarded.board, Sq("d4")), 255);
}

TEST(PromotionRaces, BlackStopsASeventhRankPawn)
{
    struct TCase {
        const char* fen; // Black to move
        const char* pawn;
        bool bStops;
        const char* why;
    } const cases[] = {
        {"7k/2PPP3/8/8/8/8/8/K7 b - - 0 1", "d7", false, "pawns on both sides, d8 empty"},
        {"3r3k/3P4/8/8/8/8/8/K7 b - - 0 1", "d7", true, "d8 is occupied"},
        {"8/3Pk3/8/8/8/8/8/K7 b - - 0 1", "d7", true, "the king takes the pawn"},
        {"8/3P1k2/8/8/8/8/8/K7 b - - 0 1", "d7", true,
         "no white pawn can take on d8; Ke8 (or Ke7) wins the pawn: the pawn is lifted for the walk"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 8)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CanBlackStopSeventhRankPawn(root.board, Sq(c.pawn)), c.bStops) << c.fen << ": " << c.why;
        EXPECT_EQ(root.board.m_nWhitePawns, before.m_nWhitePawns) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen << ": left as it was";
    }
}
