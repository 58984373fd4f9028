// The single-queen-mate search's orderings, its black node's reply filter and
// its pawn test.
#include <gtest/gtest.h>

#include "board/legality.h"
#include "engine/search/black_node.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/make_move_white.h"
#include "engine/search/single_queen_mate_search.h"

namespace {

using matesearch::TSearchSetup;

TEST(SingleQueenMateSearch, PawnsOnlyDoubleStepsFirst)
{
    // No queen: pawn double steps (key 0) before single steps (1), other moves last (32).
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/2P1P3/K7 w - - 0 1", 3, 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    EXPECT_FALSE(OrderWhiteMovesForSingleQueenMate(setup.root, count, moves, NO_SQUARE));
    EXPECT_EQ(moves[0].to - moves[0].from, 16);
    EXPECT_EQ(moves[1].to - moves[1].from, 16);
    EXPECT_EQ(moves[2].to - moves[2].from, 8);
    EXPECT_EQ(moves[3].to - moves[3].from, 8);
    EXPECT_EQ(moves[count - 1].key, 32);
}

TEST(SingleQueenMateSearch, QueenMoveLeavingNoFlightComesFirst)
{
    // Pattern mode 1: Qb6 leaves the king on a8 no free square; it sorts first.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/1Q6/8/4K3 w - - 0 1", 3, 1));
    setup.context->m_nSingleQueenPatternMode = 1;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    EXPECT_FALSE(OrderWhiteMovesForSingleQueenMate(setup.root, count, moves, NO_SQUARE));
    EXPECT_EQ(moves[0].key, -128);
    // With the queen on the key, the king has no flight: check it on the board.
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove first = moves[0];
    ASSERT_TRUE(MakeWhiteMove(*child, first));
    for (int sq : {Sq("a7"), Sq("b7"), Sq("b8")})
        EXPECT_TRUE(child->IsSquareAttackedByWhite(SquareFile(sq), SquareRank(sq)));
}

TEST(SingleQueenMateSearch, BlackNodeFailsOnAFigureMove)
{
    // Black has a rook: a reply that is neither a king nor a pawn move fails the node.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/1Q6/8/r3K3 w - - 0 1", 3, 1));
    setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = 4;
    setup.context->m_aSingleQueenTargets[0] = static_cast<BYTE>(Sq("a8"));
    setup.context->m_nSingleQueenTargetIndex = 0;
    EXPECT_EQ(FindBlackDefenceForSingleQueenMate(setup.root, 0), SEARCH_NO_MATE);
}

TEST(SingleQueenMateSearch, BlackPawnsImmobile)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"k7/8/8/8/3p4/3P4/8/K7 w - - 0 1", true},   // blocked, nothing to take
        {"k7/8/8/8/3p4/3P4/4P3/K7 w - - 0 1", true}, // e2 is not diagonally in front of d4
        {"k7/8/8/8/3p4/3P1P2/8/K7 w - - 0 1", true},
        {"k7/8/8/8/3p4/2PP4/8/K7 w - - 0 1", false}, // d4 can take c3
        {"k7/8/8/8/3p4/8/8/K7 w - - 0 1", false},    // free to advance
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", true},       // no black pawn
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        EXPECT_EQ(AreAllBlackPawnsImmobile(setup.root), c.expected) << c.fen;
    }
}

} // namespace
