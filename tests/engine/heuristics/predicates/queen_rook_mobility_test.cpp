// Trapped white queens and the safe directions of black rooks and queens, on
// positions whose squares are followed by hand in the comments.
#include <gtest/gtest.h>

#include <string>

#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"

namespace {

struct TPosition {
    perft::TRoot root;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    TChessboard* operator->() { return &root.board; }
    TChessboard& operator*() { return root.board; }
};

} // namespace

TEST(QueenRookMobility, TrappedWhiteQueen)
{
    struct Case {
        const char* fen;
        bool bTrapped;
        int out;
        const char* why;
    };
    const Case cases[] = {
        // Qh1 attacked by the rook b1: c1-g1 lie on the rook's rank, b1 is next to the king c2.
        {"8/8/8/8/5K2/8/2k3PP/1r5Q w - - 0 1", true, 0, "b1 next to the black king, unguarded"},
        {"8/8/8/8/5K2/8/B1k3PP/1r5Q w - - 0 1", false, 0, "the bishop a2 guards b1"},
        // Ke1 checked by the rook e5, which alone attacks the queen a5; the pawn d6 guards e5.
        {"7k/8/3p4/Q3r3/8/8/8/4K3 w - - 0 1", true, 1, "the queen takes a defended checker"},
        {"7k/8/8/Q3r3/8/8/8/4K3 w - - 0 1", false, 0, "nobody defends the checker"},
        {"7k/8/8/8/8/8/8/K1Q5 w - - 0 1", false, 0, "nobody attacks the queen"},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        BYTE out = 9;
        EXPECT_EQ(IsWhiteQueenTrapped(*p, out), c.bTrapped) << c.why;
        EXPECT_EQ(out, c.out) << c.why;
    }
    TPosition two("7k/8/8/8/8/8/1q6/QQ5K w - - 0 1");
    two->m_bPieceSquaresValid = 0;
    BYTE out = 9;
    EXPECT_FALSE(IsWhiteQueenTrapped(*two, out)) << "two queens and no list";
}

TEST(QueenRookMobility, MovableWhiteQueen)
{
    EXPECT_FALSE(HasMovableWhiteQueen(*TPosition("7k/8/8/7Q/8/8/8/K7 b - - 0 1"))) << "the checking queen is skipped";
    EXPECT_TRUE(HasMovableWhiteQueen(*TPosition("7k/8/8/6Q1/8/8/8/K7 w - - 0 1"))) << "Qh6 or Qd8 check safely";
    EXPECT_FALSE(HasMovableWhiteQueen(*TPosition("7k/8/8/8/8/8/8/KR6 w - - 0 1")));
}

TEST(QueenRookMobility, SafeDirectionsOfBlackHeavyPieces)
{
    // Rook a8: a7 holds its own pawn, b8 a white knight it may take.
    TPosition knight("rN5k/p7/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(CountBlackRookSafeDirections(*knight, Sq("a8")), 1);
    EXPECT_FALSE(IsBlackRookNearlyTrapped(*knight, Sq("a8"))) << "no black figure beside it";
    TPosition beside("rN5k/pb6/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_TRUE(IsBlackRookNearlyTrapped(*beside, Sq("a8")));
    EXPECT_TRUE(HasNearlyTrappedBlackQueenOrRook(*beside));
    // A rook in the open goes everywhere.
    TPosition open("7k/8/8/3r4/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(CountBlackRookSafeDirections(*open, Sq("d5")), 4);
    EXPECT_FALSE(HasNearlyTrappedBlackQueenOrRook(*open));
    EXPECT_EQ(CountBlackQueenSafeDirections(*TPosition("7k/8/8/3q4/8/8/8/K7 b - - 0 1"), Sq("d5")), 8);
    EXPECT_FALSE(HasNearlyTrappedBlackQueenOrRook(*TPosition("7k/8/8/8/8/8/8/K7 b - - 0 1")));
}

TEST(QueenRookMobility, QueenWithOneWayOut)
{
    // Queen a8 behind her pawns a7 and b7: only b8 leads on.
    TPosition p("q6k/pp6/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(CountBlackQueenSafeDirections(*p, Sq("a8")), 1);
    EXPECT_TRUE(HasNearlyTrappedBlackQueenOrRook(*p)) << "no white queen beside her";
    // A white queen on b8 that the black queen alone guards: still nearly trapped.
    TPosition q("qQ5k/pp6/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_TRUE(HasNearlyTrappedBlackQueenOrRook(*q));
}
