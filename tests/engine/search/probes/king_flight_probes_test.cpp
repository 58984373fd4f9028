// Flight counts that need a search context: after a move, and the collected list.
#include <gtest/gtest.h>

#include <cstring>

#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "support/mate_search_setup.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"


TEST(KingFlightProbes, CountAfterAMoveLeavesThePositionAsItWas)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/8/8/8/R3K3 w - - 0 1", 2));
    const TChessboard before = root.board;
    // After Ra7 only g8 is left: g7 and h7 lie on the rook's rank.
    EXPECT_EQ(CountBlackKingFlightSquaresAfterMove(root.board, TMove{BYTE(Sq("a1")), BYTE(Sq("a7")), 0, 0}), 1);
    // After Ra8+ the king, lifted, sees g8 covered too and keeps g7 and h7.
    EXPECT_EQ(CountBlackKingFlightSquaresAfterMove(root.board, TMove{BYTE(Sq("a1")), BYTE(Sq("a8")), 0, 0}), 2);
    EXPECT_EQ(std::memcmp(before.m_aBoard, root.board.m_aBoard, 64), 0);
    EXPECT_EQ(root.board.m_shPliesLeft, before.m_shPliesLeft);
}

TEST(KingFlightProbes, ACutOffMakeMoveCountsAsEight)
{
    // After Kb1, Kxg2 leaves White a bare king: Black's make-move cuts the line off.
    // Position unreachable in a game: the rook g2 checks the king h2 with White
    // to move; kept as the probe's case until it is rebuilt on a legal start.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUpUnchecked("8/8/8/8/8/8/6Rk/K7 w - - 0 1", 3, 1));
    TChessboard* afterWhite = PrepareChildSlot(setup.root);
    TMove kingStep{BYTE(Sq("a1")), BYTE(Sq("b1")), 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*afterWhite, kingStep));
    const TMove capture{BYTE(Sq("h2")), BYTE(Sq("g2")), 0, 0};
    TChessboard* probe = PrepareChildSlot(*afterWhite);
    TMove played = capture;
    ASSERT_EQ(SettleOwedBlackMoveCuts(*probe, MakeBlackMove(*probe, played)), BLACK_MOVE_MATE_IMPOSSIBLE);
    EXPECT_EQ(CountBlackKingFlightSquaresAfterMove(*afterWhite, capture), 8);
}

// Without a search context, or without a ply for the move, there is no child
// slot to play it on: the count claims nothing (8).
TEST(KingFlightProbes, NoChildSlotCountsAsEight)
{
    const TMove rookStep{BYTE(Sq("a1")), BYTE(Sq("a7")), 0, 0};
    perft::TBoardRoot bare;
    ASSERT_TRUE(perft::SetUp(bare, "7k/8/8/8/8/8/8/R3K3 w - - 0 1", 2));
    ASSERT_EQ(bare.board.m_pSearchContext, nullptr);
    EXPECT_EQ(CountBlackKingFlightSquaresAfterMove(bare.board, rookStep), 8);
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/8/8/8/R3K3 w - - 0 1", 2));
    root.board.m_shPliesLeft = 0;
    EXPECT_EQ(CountBlackKingFlightSquaresAfterMove(root.board, rookStep), 8);
}

TEST(KingFlightProbes, CollectedSquaresGoToTheContextInVisitingOrder)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/8/8/8/6RK b - - 0 1", 2));
    // The rook on g1 covers g8 and g7: h7 is the one square left.
    ASSERT_EQ(CollectBlackKingFlightSquares(root.board), 1);
    EXPECT_EQ(root.context->m_blackKingFlights.Flight(0), Sq("h7"));
}

TEST(CaptureProbes, BlackChecksWhiteCannotTake)
{
    struct Case {
        const char* fen;
        BYTE expected;
    } cases[] = {
        // Rb1+ lands next to the king on a1, unguarded: the king takes it.
        {"1r5k/8/8/8/8/8/P7/K7 b - - 0 1", 0},
        // The bishop on e4 guards b1: the check stands.
        {"1r5k/8/8/8/4b3/8/P7/K7 b - - 0 1", 1},
        // White to move and in check already.
        {"1r5k/8/8/8/8/8/P7/1K6 w - - 0 1", 1},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        EXPECT_EQ(HasBlackUncapturableCheck(root.board), c.expected) << c.fen;
    }
}
