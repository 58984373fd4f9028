// Small piece and history tests on short lines of moves worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/move_line.h"
#include "support/board_perft.h"
#include "support/squares.h"
#include "board/piece_history.h"

namespace {

} // namespace

TEST(PieceHistory, LastMovedWhiteManEnPrise)
{
    struct Case {
        const char* fen;
        const char* move;
        bool enPrise;
    } cases[] = {
        // The rook takes the queen: whatever follows, White has won.
        {"4k3/8/8/8/7q/8/8/4K2R w - - 0 1", "h1h4", false},
        // The queen takes the rook on h4 unless the pawn on g3 guards it.
        {"4k3/8/8/8/3q4/8/8/4K2R w - - 0 1", "h1h4", true},
        {"4k3/8/8/8/3q4/6P1/8/4K2R w - - 0 1", "h1h4", false},
        // The rook lands where a pawn takes it.
        {"4k3/8/2p5/8/8/8/8/1R2K3 w - - 0 1", "b1b5", true},
        // Next to the black king, guarded by the bishop that its leaving pins.
        {"8/8/3k4/8/8/K1B2N1r/8/8 w - - 0 1", "f3e5", false},
        // The same knight with nothing guarding it.
        {"8/8/3k4/8/8/K4N2/8/8 w - - 0 1", "f3e5", true},
    };
    for (const Case& c : cases) {
        TLine line(c.fen, {c.move});
        EXPECT_EQ(IsLastMovedWhitePieceEnPrise(*line.last), c.enPrise) << c.fen << " " << c.move;
    }
}

TEST(PieceHistory, TracingAndPicking)
{
    TLine line("4k3/p7/8/8/8/8/8/1N2K3 w - - 0 1", {"b1c3", "a7a6", "c3d5", "a6a5"});
    EXPECT_EQ(TracePieceFromRoot(*line.last, Sq("b1")), Sq("d5"));
    EXPECT_EQ(TracePieceFromRoot(*line.last, Sq("a7")), Sq("a5"));
    EXPECT_EQ(TracePieceFromRoot(line.root.board, Sq("b1")), Sq("b1"));
    TLine taken("4k3/8/8/3p4/8/8/8/1N2K3 w - - 0 1", {"b1c3", "e8e7", "c3d5"});
    EXPECT_EQ(TracePieceFromRoot(*taken.last, Sq("d5")), NO_SQUARE);

    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/8/8/PP6/R3K2B w - - 0 1", 1));
    const BYTE list[] = {BYTE(Sq("a1")), BYTE(Sq("a2") | 64), BYTE(Sq("b2")), BYTE(Sq("a2"))};
    EXPECT_EQ(PickCheapestPieceSquare(root.board, 4, list), Sq("b2"));
    EXPECT_EQ(PickCheapestPieceSquare(root.board, 0, list), NO_SQUARE);
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(root.board, SquareFile(Sq("e4")), SquareRank(Sq("e4")), 1, -1), Sq("h1"));
    EXPECT_EQ(FindWhiteBishopOrQueenOnRay(root.board, SquareFile(Sq("d4")), SquareRank(Sq("d4")), -1, -1), NO_SQUARE);
}
