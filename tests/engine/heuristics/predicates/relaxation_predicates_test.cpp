// Position tests of the relaxation, on positions worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "engine/heuristics/predicates/relaxation_predicates.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

struct TPosition : matesearch::TSearchSetup {
    explicit TPosition(const std::string& fen, int moves = 8)
    {
        EXPECT_TRUE(SetUp(fen, moves, 1)) << fen;
        if (fen.find(" b ") != std::string::npos)
            root.m_shPliesLeft = root.m_shPliesAtStart = static_cast<WORD>(2 * moves);
    }
};

} // namespace

TEST(RelaxationPredicates, BlackKingRoom)
{
    TPosition corner("kn6/6R1/8/8/8/8/8/1R4K1 w - - 0 1");
    EXPECT_FALSE(CanBlackKingWalkTwoStepsAway(corner.root));
    EXPECT_EQ(corner.root.m_aBoard[Sq("a8")], BLACK_KING);
    TPosition open("8/8/8/4k3/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(CanBlackKingWalkTwoStepsAway(open.root));
    // Only b8 is free, and c8 and c7 beyond it are covered by the rook on c1.
    TPosition step("k7/7R/8/8/8/8/8/2R3K1 w - - 0 1");
    EXPECT_FALSE(CanBlackKingWalkTwoStepsAway(step.root));

    TPosition ring("7K/8/8/8/8/8/8/k7 w - - 0 1");
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKing(ring.root), 5); // a3, b3, c3, c2, c1
    TPosition ringRook("1R5K/8/8/8/8/8/8/k7 w - - 0 1");
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKing(ringRook.root), 4); // b3 covered
}

TEST(RelaxationPredicates, DefendedMobileBlackPawns)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"k7/8/8/3p4/4p3/8/8/K7 w - - 0 1", false},      // defended by a pawn only
        {"k7/8/5n2/3p4/4p3/8/8/K7 w - - 0 1", true},     // the knight defends e4, e3 is free
        {"k7/8/8/3p2n1/4p3/4P3/8/K7 w - - 0 1", false},  // e4 blocked with nothing to take
        {"k7/8/8/3p2n1/4p3/4PN2/8/K7 w - - 0 1", true},  // ... but f3 to take
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(HasMobileBlackPawnDefendedByPiece(p.root), c.expected) << c.fen;
    }
    // The test asks for the unmarked pawn byte: the knight-defended e4 pawn,
    // marked, is left out, though it could still take on f3.
    for (const char* fen : {"k7/8/5n2/8/4p3/8/8/K7 w - - 0 1", "k7/8/8/3p2n1/4p3/4PN2/8/K7 w - - 0 1"}) {
        TPosition p(fen);
        p.root.m_aBoard[Sq("e4")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
        EXPECT_FALSE(HasMobileBlackPawnDefendedByPiece(p.root)) << fen;
    }
}

TEST(RelaxationPredicates, WhiteLinePieceNextToBlackKing)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // On the king's own rank, one file away, defended: safe unless Black attacks it.
        {"8/8/8/3Rk3/2K5/8/8/8 b - - 0 1", true},
        {"8/8/5n2/3Rk3/2K5/8/8/8 b - - 0 1", false},
        // Up the d-file to the rank above the king.
        {"8/8/8/4k3/8/8/8/3R2K1 w - - 0 1", true},
        {"8/8/8/4k3/3p4/8/8/3R2K1 w - - 0 1", false},
        {"8/8/8/4k3/8/8/8/6K1 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(HasWhiteLinePieceNextToBlackKing(p.root), c.expected) << c.fen;
    }
    TPosition count("8/8/8/4k3/8/8/3P4/3RK3 w - - 0 1");
    EXPECT_EQ(CountWhitePiecesWithinFourOfBlackKing(count.root), 2); // the king counts, the pawn not
}

TEST(RelaxationPredicates, MobilityAndThreats)
{
    TPosition checked("7k/2R5/8/8/8/8/7r/K6r w - - 0 1");
    EXPECT_EQ(CountMobileWhiteMenForRelaxation(checked.root), 0); // the rook could interpose, the king cannot move
    TPosition rook("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(CountMobileWhiteMenForRelaxation(rook.root), 2);
    TPosition rookBlack("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
    EXPECT_EQ(CountMobileWhiteMenForRelaxation(rookBlack.root), 2);

    TPosition threat("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    EXPECT_TRUE(HasWhiteMoveThreateningMateInOne(threat.root));
    TPosition bare("k7/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_FALSE(HasWhiteMoveThreateningMateInOne(bare.root));
}

TEST(RelaxationPredicates, PromotionForcedDespiteAChecks)
{
    // After a7 the knight's check on d3 stops the plain test, not the relaxation's.
    TPosition p("7k/8/P7/8/5n2/8/8/4K3 w - - 0 1");
    EXPECT_EQ(CanWhiteForcePawnPromotion(p.root), 0);
    EXPECT_TRUE(CanWhiteForcePawnPromotionForRelaxation(p.root));
    TPosition bare("7k/8/8/8/5n2/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(CanWhiteForcePawnPromotionForRelaxation(bare.root));
}

TEST(RelaxationPredicates, SquaresNextToBothRouteEnds)
{
    const BYTE route[3] = {static_cast<BYTE>(Sq("e1")), static_cast<BYTE>(Sq("e2")), static_cast<BYTE>(Sq("e3"))};
    signed char map[64];
    std::memset(map, 1, sizeof map);
    TSquareList24 out;
    CollectSquaresAdjacentToBoth(out, route, map);
    ASSERT_EQ(out.Count(), 3);
    EXPECT_EQ(out[0], Sq("d2"));
    EXPECT_EQ(out[1], Sq("e2"));
    EXPECT_EQ(out[2], Sq("f2"));
    map[Sq("d2")] = 0;
    map[Sq("f2")] = -3;
    CollectSquaresAdjacentToBoth(out, route, map);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0], Sq("e2"));
}
