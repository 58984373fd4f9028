// Pawn promotion and races on positions worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/board_perft.h"
#include "support/squares.h"
#include "board/pawn_races.h"

namespace {

TChessboard Position(const std::string& fen, int depth = 1)
{
    perft::TBoardRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, depth)) << fen;
    TChessboard b = root.board;
    b.m_pSearchContext = nullptr;
    return b;
}

} // namespace

TEST(PawnRaces, PromotionsOfTheSeventhRankPawn)
{
    struct Case {
        const char* fen;
        bool safe;
        bool unstoppable;
    } cases[] = {
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", true, true},
        // The rook on h8 covers a8.
        {"7r/P7/4k3/8/8/8/8/4K3 w - - 0 1", false, false},
        // Knights alone do not stop it, unless one covers a8 or a7.
        {"8/P7/8/8/8/8/8/k3K2n w - - 0 1", true, true},
        {"8/P7/1n6/8/8/8/8/k3K3 w - - 0 1", false, false},
        // The black king two steps away catches it.
        {"8/P7/2k5/8/8/8/8/4K3 w - - 0 1", true, false},
    };
    for (const Case& c : cases) {
        const TChessboard b = Position(c.fen);
        EXPECT_EQ(CanWhitePawnPromoteSafely(b), c.safe) << c.fen;
        EXPECT_EQ(HasWhitePromotionMove(b), c.safe) << c.fen;
        EXPECT_EQ(HasUnstoppableWhitePawnPromotion(b), c.unstoppable) << c.fen;
    }
}

TEST(PawnRaces, SlowWhitePawns)
{
    // Nine plies: five white moves bring the pawn home with its double step.
    TChessboard b = Position("7k/8/8/8/8/8/P7/K7 w - - 0 1");
    b.m_shPliesLeft = 9;
    EXPECT_FALSE(AreWhitePawnsOutOfReach(b));
    b.m_shPliesLeft = 3;
    EXPECT_TRUE(AreWhitePawnsOutOfReach(b));
    EXPECT_FALSE(HasBlackPawnNearLowBlackKing(Position("7k/8/8/8/8/8/8/K7 w - - 0 1")));
    EXPECT_TRUE(HasBlackPawnNearLowBlackKing(Position("8/8/8/8/8/8/p7/1k2K3 w - - 0 1")));
}

TEST(PawnRaces, GuardOfThePromotionSquare)
{
    TChessboard b = Position("7k/8/8/8/8/8/1p6/3R2K1 w - - 0 1");
    const TChessboard before = b;
    // Rd8 leaves b1 but checks the king: the pawn has no time.
    EXPECT_TRUE(CanBlackPawnPromoteWithSquaresVacated(b, Sq("d1"), Sq("d8")));
    EXPECT_FALSE(CanBlackPawnPromoteWithSquaresVacated(b, Sq("d1"), Sq("d5")));
    EXPECT_TRUE(CanBlackPawnPromoteWithSquaresVacated(b, Sq("g1"), Sq("g2"))) << "the king guards nothing here";
    EXPECT_EQ(std::memcmp(b.m_aBoard, before.m_aBoard, 64), 0);
    EXPECT_EQ(b.m_nWhiteRooks, 1);
}
