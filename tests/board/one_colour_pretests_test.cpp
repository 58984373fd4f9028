// The tests that gate one-colour play, on positions worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "board/one_colour_pretests.h"
#include "support/board_perft.h"
#include "support/squares.h"

namespace {

TChessboard Position(const std::string& fen)
{
    perft::TBoardRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 1)) << fen;
    TChessboard b = root.board;
    b.m_pSearchContext = nullptr;
    b.m_bPieceSquaresValid = 1;
    return b;
}

} // namespace

TEST(OneColourPretests, KnightApproachSquares)
{
    TKnightApproach b1 = GetKnightApproachSquares(Sq("b1"), Sq("a3"));
    ASSERT_EQ(b1.count, 2);
    EXPECT_EQ(MakeSquare(b1.squares[0][0], b1.squares[0][1]), Sq("b2"));
    EXPECT_EQ(MakeSquare(b1.squares[1][0], b1.squares[1][1]), Sq("b4"));
    TKnightApproach d1 = GetKnightApproachSquares(Sq("d1"), Sq("a1"));
    ASSERT_EQ(d1.count, 1);
    EXPECT_EQ(MakeSquare(d1.squares[0][0], d1.squares[0][1]), Sq("b2"));
    EXPECT_EQ(GetKnightApproachSquares(Sq("h8"), Sq("a1")).count, 0);
}

TEST(OneColourPretests, PawnsKnightsAndTheSquareNextToTheKing)
{
    TChessboard bare = Position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(AreBlackPawnsFixedOnSquareColour(bare, 0));
    EXPECT_TRUE(AreBlackPawnsFixedOnSquareColour(bare, 1));
    EXPECT_TRUE(AreAllWhiteKnightsNearBlackKing(bare));
    // A white pawn on its second rank with nothing in front of it can still run.
    TChessboard runner = Position("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1");
    EXPECT_FALSE(AreBlackPawnsFixedOnSquareColour(runner, 0));
    EXPECT_FALSE(AreBlackPawnsFixedOnSquareColour(runner, 1));
    // d7 is next to the king on e8, attacked by the rook on d1 and of the king's colour.
    TChessboard square = Position("4k3/8/8/8/8/8/8/3RK3 w - - 0 1");
    EXPECT_EQ(TestSquareNextToBlackKing(square, Sq("d7")), 0);
    EXPECT_EQ(TestSquareNextToBlackKing(square, Sq("d8")), 1) << "attacked and of the other colour";
    EXPECT_EQ(TestSquareNextToBlackKing(square, Sq("a1")), 1) << "not next to the king";
    EXPECT_EQ(TestSquareNextToBlackKing(square, Sq("f7")), 0) << "not attacked";
}
