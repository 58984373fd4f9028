// The blockade-break walk down a file on positions whose answer is plain
// chess: a free pawn runs, a blocked one does not, an unprotected white pawn
// diagonally in front is taken and the walk goes on from its square, a
// protected one is not, a lever breaks through, and a rook that can stop the
// pawn on its promotion square holds.
#include <gtest/gtest.h>

#include "board/square_lists.h"
#include "engine/heuristics/blockades/holding_move.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

TEST(BlockadeBreakWalk, PlainPawnEndings)
{
    struct Case {
        const char* fen;
        const char* pawn;
        const char* lever; // a further black pawn the walk may restart from, or ""
        bool bBreaks;
        const char* rook;  // the holding rook written out, or ""
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/p7/8/4K3 w - - 0 1", "a3", "", true, "", "nothing stands in the pawn's way"},
        {"4k3/8/8/8/8/p7/P7/4K3 w - - 0 1", "a3", "", false, "", "the pawn a2 blocks it, b2 is empty"},
        {"4k3/8/8/8/8/p7/PP6/4K3 w - - 0 1", "a3", "", true, "", "axb2 and b1 is free"},
        {"4k3/8/8/8/8/p7/PP6/2B1K3 w - - 0 1", "a3", "", false, "", "b2 is protected by the bishop c1"},
        {"4k3/8/8/8/p7/1p6/1P6/7K b - - 0 1", "a4", "b3", true, "", "a3 bxa3 b2 breaks through"},
        {"4k3/8/8/8/p7/8/1P6/7K b - - 0 1", "a4", "", false, "", "a3 is taken by the pawn b2"},
        {"7k/5K2/8/8/8/8/p7/8 w - - 0 1", "a2", "", true, "", "the pawn promotes"},
        {"7k/5K2/8/8/8/8/p7/4R3 w - - 0 1", "a2", "", false, "e1", "Ra1 stops it and Black has no other move"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 5, 1)) << c.fen;
        TSquareList24 pawns;
        pawns.AddUnique(static_cast<BYTE>(Sq(c.pawn)));
        if (*c.lever)
            pawns.AddUnique(static_cast<BYTE>(Sq(c.lever)));
        TSquareList24 collected;
        BYTE out = 0;
        const TChessboard before = setup.root;
        const int pawn = Sq(c.pawn);
        EXPECT_EQ(CanBlackBreakThroughBlockade(setup.root, pawn % 8, pawn / 8, pawns, collected, out, -1, true), c.bBreaks)
            << c.why;
        EXPECT_EQ(out, *c.rook ? Sq(c.rook) : NO_SQUARE) << c.why;
        EXPECT_TRUE(collected.Contains(static_cast<BYTE>(pawn))) << c.why;
        EXPECT_EQ(std::memcmp(before.m_aBoard, setup.root.m_aBoard, 64), 0) << c.why;
    }
}

// The holding rook found on one branch stays written when a later branch
// breaks through. c3xb2 reaches b1, which Ra1-b1 holds (Black has only the
// king on h8, boxed by Kf7 and g6, the pawn and the knight on the excluded
// c1); c3xd2 reaches d1, which no rook reaches past the knight on c1.
TEST(BlockadeBreakWalk, TheHoldingRookStaysWrittenWhenAnotherBranchBreaks)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/5K2/6P1/8/8/2p5/1PNP4/R1n5 w - - 0 1", 5, 1));
    TSquareList24 pawns;
    pawns.AddUnique(static_cast<BYTE>(Sq("c3")));
    TSquareList24 collected;
    BYTE out = 0;
    EXPECT_TRUE(CanBlackBreakThroughBlockade(setup.root, 2, 2, pawns, collected, out,
                                             static_cast<signed char>(Sq("c1")), true));
    EXPECT_EQ(out, Sq("a1"));
    EXPECT_TRUE(collected.Contains(static_cast<BYTE>(Sq("b2"))));
    EXPECT_TRUE(collected.Contains(static_cast<BYTE>(Sq("d2"))));
}
