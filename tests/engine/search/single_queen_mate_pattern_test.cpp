// The single-queen-mate pattern: candidate mating squares and their packing,
// their order, the fixed-men lists and the solid protection of a square, on
// positions checked by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "board/square_lists.h"
#include "board/special_heuristics.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/short_mates/single_queen_mate_lists.h"
#include "engine/search/search_context.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::TSearchSetup;

// Ka8, pawn a7 blocked by a6: a queen on c8 mates the king on a8 (b7 is the
// pawn's, b8 the queen's), a queen on d8 mates it on b8; c8 itself has c7
// and d7 open beside it and is no mating square.
constexpr const char* kCornerKing = "k7/p7/P7/8/8/8/8/K3Q3 w - - 0 1";

} // namespace

TEST(SingleQueenMatePattern, MatingSquaresAndTheirPacking)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kCornerKing, 6, 1));
    EXPECT_TRUE(IsSingleQueenMateSquare(setup.root, 0, 7));  // a8
    EXPECT_TRUE(IsSingleQueenMateSquare(setup.root, 1, 7));  // b8
    EXPECT_FALSE(IsSingleQueenMateSquare(setup.root, 2, 7)); // c8
    EXPECT_FALSE(IsSingleQueenMateSquare(setup.root, 0, 6)); // a7 holds a black pawn
    // b8 first, the corner a8 last; the byte above the two squares is 0xFF.
    EXPECT_EQ(GetSingleQueenMateSquares(setup.root), 0x00FF3938u);

    // One candidate: d8 for the king on c8 (c8 and d7 are the b7 and c6 pawns'):
    // the square in the lowest byte, 0xFF in the next.
    // Position unreachable in a game: the b7 pawn checks the king c8 with White
    // to move; the square packing is asked on it as it stands.
    TSearchSetup one;
    ASSERT_TRUE(one.SetUpUnchecked("r1k5/pPp5/P1P5/8/8/8/8/K6Q w - - 0 1", 6, 1));
    EXPECT_TRUE(IsSingleQueenMateSquare(one.root, 3, 7));
    EXPECT_EQ(GetSingleQueenMateSquares(one.root), 0x0000FF3Bu);

    TSearchSetup none;
    ASSERT_TRUE(none.SetUp("8/8/3k4/p7/P7/8/8/K6Q w - - 0 1", 6, 1));
    EXPECT_EQ(GetSingleQueenMateSquares(none.root), 255u);
}

TEST(SingleQueenMatePattern, CandidateOrder)
{
    EXPECT_GT(CompareSingleQueenMateSquares(Sq("a8"), Sq("b8")), 0);
    EXPECT_LT(CompareSingleQueenMateSquares(Sq("b8"), Sq("h1")), 0);
    EXPECT_LT(CompareSingleQueenMateSquares(Sq("d4"), Sq("b2")), 0);
    EXPECT_GT(CompareSingleQueenMateSquares(Sq("b2"), Sq("d4")), 0);
    EXPECT_EQ(CompareSingleQueenMateSquares(Sq("b2"), Sq("g7")), 0);
}

TEST(SingleQueenMatePattern, SquaresFarFromTheWhiteKing)
{
    const DWORD packed = 0x00FF3938; // b8, a8
    const TChessboard near = testboard::MakeBoard({{"b6", WHITE_KING}, {"h1", BLACK_KING}});
    const TChessboard far = testboard::MakeBoard({{"a1", WHITE_KING}, {"h1", BLACK_KING}});
    EXPECT_FALSE(IsAnySquareFarFromWhiteKing(near, packed));
    EXPECT_TRUE(IsAnySquareFarFromWhiteKing(far, packed));
    EXPECT_FALSE(IsAnySquareFarFromWhiteKing(far, 255));
}

TEST(SingleQueenMatePattern, SolidProtection)
{
    struct Case {
        const char* fen;
        const char* square;
        bool solid;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/8/8/3k4/8/K7 w - - 0 1", "d2", false, "only the king guards d2"},
        {"8/8/8/8/8/4n3/8/K5k1 w - - 0 1", "d1", true, "the knight guards d1"},
        {"8/8/8/8/r7/2p5/8/K5k1 w - - 0 1", "b2", false, "the c3 pawn guards b2 but nothing guards the pawn"},
        {"8/8/8/8/8/2p5/8/K1r3k1 w - - 0 1", "b2", true, "the c3 pawn guards b2 and the rook guards the pawn"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 6, 1)) << c.fen;
        EXPECT_EQ(IsSquareSolidlyProtectedByBlack(setup.root, SquareFile(Sq(c.square)), SquareRank(Sq(c.square))), c.solid)
            << c.why;
    }
}

TEST(SingleQueenMatePattern, FixedMenAndTakeablePawns)
{
    // The white king, the pawns on b2 and g2 and the knight are fixed; the c4
    // pawn stands over open squares and is left out. The knight guards g2, so
    // only the b2 pawn may be taken.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/3Q4/2p5/4n3/1p4p1/K7 w - - 0 1", 6, 1));
    TSquareList65 fixed, takeable;
    PrepareSingleQueenMateSquareLists(setup.root, fixed, takeable);
    ASSERT_EQ(fixed.Count(), 4);
    EXPECT_EQ(fixed[0], Sq("a1"));
    EXPECT_EQ(fixed[1], Sq("b2"));
    EXPECT_EQ(fixed[2], Sq("g2"));
    EXPECT_EQ(fixed[3], Sq("e3"));
    ASSERT_EQ(takeable.Count(), 1);
    EXPECT_EQ(takeable[0], Sq("b2"));
}

TEST(SingleQueenMatePattern, PatternNeedsPliesAndTwoBlackOfficers)
{
    struct Case {
        const char* fen;
        WORD plies;
        const char* why;
    };
    const Case cases[] = {
        {"kb6/p7/P7/8/8/8/8/K3Q3 w - - 0 1", 7, "seven plies"},
        {"kb6/p7/P7/8/8/8/8/K3Q3 w - - 0 1", 11, "a single black officer"},
        {"k7/8/8/8/8/8/8/K5Q1 w - - 0 1", 11, "no black officer"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 6, 1)) << c.fen;
        setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = c.plies;
        const TChessboard before = setup.root;
        EXPECT_FALSE(IsSingleQueenMatePattern(setup.root, 0)) << c.why;
        EXPECT_FALSE(IsSingleQueenMatePattern(setup.root, 1)) << c.why;
        EXPECT_FALSE(TrySetSingleQueenMateHeuristic(setup.root)) << c.why;
        EXPECT_EQ(setup.context->m_singleQueenState.PatternMode(), 0xFF) << c.why;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << c.why;
    }
}

TEST(SingleQueenMatePattern, LockedPositionSetsTheHeuristicWithItsSquares)
{
    // Every black man but the king is walled in by its own men (the bishops on
    // a8 and b6 among the pawns, the pawns on one another or on White's men),
    // and White's king and pawn stand below black pawns the b6 bishop guards:
    // the queen is White's only force.
    constexpr const char* kLocked = "b5k1/ppp5/pbp5/p1p5/K1P5/8/8/4Q3 w - - 0 1";
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kLocked, 6, 1));
    const TChessboard before = setup.root;
    EXPECT_TRUE(IsSingleQueenMatePattern(setup.root, 0));
    EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0);
    ASSERT_TRUE(TrySetSingleQueenMateHeuristic(setup.root));
    EXPECT_NE(setup.root.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE, 0u);
    EXPECT_EQ(setup.context->m_singleQueenState.PatternMode(), 0);
    const DWORD packed = GetSingleQueenMateSquares(setup.root);
    ASSERT_NE(packed, 255u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(setup.context->m_singleQueenState.Target(i), static_cast<BYTE>(packed >> (8 * i)));
    // With seven plies left the pattern is not looked at.
    TSearchSetup shallow;
    ASSERT_TRUE(shallow.SetUp(kLocked, 4, 1));
    EXPECT_FALSE(IsSingleQueenMatePattern(shallow.root, 0));
}
