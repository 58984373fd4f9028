// Men in a placement and the key of a position with a pawn on its promotion square.
#include <gtest/gtest.h>

#include <string>

#include "board/fen_placement.h"
#include "support/placement_board.h"

TEST(FenPlacement, CountsTheMen)
{
    EXPECT_EQ(CountMenInFenPlacement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"), 32);
    EXPECT_EQ(CountMenInFenPlacement("4k3/8/8/8/8/8/8/4K3"), 2);
    EXPECT_EQ(CountMenInFenPlacement(""), 0);
}

TEST(FenPlacement, PromotionSquareKey)
{
    // White king, a white pawn on e8, black king and rook: ((11 * 16) + 7) * 2.
    TChessboard b = placement::Squares("4P3/8/8/8/8/k7/r7/K7");
    EXPECT_EQ(CheckEditedPositionSquares(b), 366u);
    EXPECT_EQ(b.m_nBlackRooks, 1);
    EXPECT_EQ(b.m_nWhitePawns, 0);

    struct Case {
        const char* placement;
        const char* error;
    } cases[] = {
        {"4P2P/8/8/8/8/k7/r7/K7", "Improper number of pawns on promotion field"},
        {"8/8/8/8/8/k7/r7/K7", "Improper number of pawns on promotion field"},
        {"4P3/8/8/8/8/8/r7/K7", "Improper number of kings"},
        {"4P3/8/8/8/8/k7/r7/K3P3", "White pawn cannot be located on first line"},
        {"4p3/8/8/8/8/k7/r7/K3p3", "Black pawn cannot be located on 8th line"},
    };
    for (const Case& c : cases) {
        TChessboard board = placement::Squares(c.placement);
        const TChessboard before = board;
        try {
            CheckEditedPositionSquares(board);
            ADD_FAILURE() << c.placement;
        } catch (const ChessException& e) {
            EXPECT_EQ(e.m_strMessage, c.error) << c.placement;
        }
        EXPECT_TRUE(placement::SameBytes(board, before)) << "left as it was: " << c.placement;
    }
    // A black pawn on its promotion square goes last.
    TChessboard black = placement::Squares("8/8/8/8/8/k7/8/K2Qp3");
    EXPECT_EQ(CheckEditedPositionSquares(black), ((1ull * 16) + 12) * 2);
}
