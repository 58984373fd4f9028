// The position tests of the pinned-rook try: the queen's geometry against a
// rook pinned on a diagonal, black pawn captures under pins, and pawns that
// could free a blocked black figure.
#include <gtest/gtest.h>

#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/probes/pinned_rook_predicates.h"

namespace {

using matesearch::TSearchSetup;

struct TGeometry {
    BYTE squares[7];
    WORD counter = 99;
};

TGeometry Compute(const char* fen, const char* a)
{
    TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(fen, 3, 1)) << fen;
    TGeometry g;
    ComputeMirrorSquaresOfBlackKing(setup.root, g.squares, g.counter, Sq(a));
    return g;
}

TEST(PinnedRookTests, GeometryOfTheDiagonalPin)
{
    // Queen c6, black rook d7, king e8: the mirror of e8 through c6 is a4.
    const TGeometry pin = Compute("4k3/3r4/2Q5/8/8/8/8/K7 w - - 0 1", "c6");
    EXPECT_EQ(pin.counter, 0);
    EXPECT_EQ(pin.squares[3], Sq("c6"));
    EXPECT_EQ(pin.squares[4], Sq("d7"));
    EXPECT_EQ(pin.squares[5], Sq("e7"));
    EXPECT_EQ(pin.squares[6], Sq("d8"));

    // a on the king's file or rank, or the mirror off the board: nothing applies.
    for (const TGeometry& g : {Compute("4k3/4r3/4Q3/8/8/8/8/K7 w - - 0 1", "e6"),
                               Compute("4k3/5r2/6Q1/8/8/8/8/K7 w - - 0 1", "g6")}) {
        EXPECT_EQ(g.squares[0], NO_SQUARE);
        EXPECT_EQ(g.squares[3], NO_SQUARE);
    }

    // The first black man toward the king is a bishop: no mirror square.
    const TGeometry bishop = Compute("4k3/3b4/2Q5/8/8/8/8/K7 w - - 0 1", "c6");
    EXPECT_EQ(bishop.squares[0], NO_SQUARE);
    EXPECT_EQ(bishop.squares[4], NO_SQUARE);
}

TEST(PinnedRookTests, BlackPawnCaptures)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/p7/1R6/8/8/8/8/R6K w - - 0 1", false, "the a-pawn is pinned along the a-file"},
        {"k7/p7/1R6/8/8/8/8/7K w - - 0 1", true, "nothing pins the a-pawn"},
        {"k7/8/8/8/8/8/8/7K w - - 0 1", false, "no black pawn"},
        {"4k3/8/8/8/8/3p4/8/7K w - - 0 1", false, "nothing to take"},
        {"4k3/3p4/2B5/8/8/8/8/7K w - - 0 1", true, "a pinned pawn takes its pinner along the diagonal"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        EXPECT_EQ(CanBlackPawnCaptureWhitePiece(setup.root), c.expected) << c.why;
    }
}

TEST(PinnedRookTests, PawnsThatFreeABlockedFigure)
{
    struct Case {
        const char* fen;
        const char* figure;
        bool expected;
    };
    const Case cases[] = {
        {"2b1k3/3p4/8/8/8/8/8/K7 w - - 0 1", "c8", true},    // a bishop and a movable pawn on its diagonal
        {"2b1k3/3p4/3P4/8/8/8/8/K7 w - - 0 1", "c8", false}, // the pawn cannot move
        {"2r1k3/3p4/8/8/8/8/8/K7 w - - 0 1", "c8", false},   // a rook needs the pawn on its file or rank
        {"2n1k3/8/1p6/8/8/8/8/K7 w - - 0 1", "c8", true},    // a knight's move away
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        EXPECT_FALSE(CanListedBlackFigureBeUnblockedByPawn(setup.root)) << "no blocking figures: " << c.fen;
        setup.context->m_unblockState.SetBlockingFigureCount(1);
        setup.context->m_immobilityState.SetImmobileFigureCount(1);
        setup.context->m_immobilityState.RecordImmobileFigure(0, static_cast<BYTE>(Sq(c.figure)));
        EXPECT_EQ(CanListedBlackFigureBeUnblockedByPawn(setup.root), c.expected) << c.fen;
    }
}

} // namespace
