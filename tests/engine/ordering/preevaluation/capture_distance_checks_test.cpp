// The capture, distance and mobility measures of the scoring rules, each
// row's answer reasoned out beside it from the men on the board.
#include <gtest/gtest.h>

#include "board/square_lists.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/ordering/preevaluation/capture_distance_checks.h"
#include "engine/ordering/preevaluation/king_checkers.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "support/fen_root.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

using TRoot = TFenRoot;

} // namespace

TEST(CaptureDistanceTests, BishopMobility)
{
    TRoot boxed("4k3/8/8/8/8/8/PPP5/1B2K3 w - - 0 1");
    EXPECT_EQ(CountWhiteBishopMobility(*boxed, Sq("b1")), 0); // a2 and c2 are its own pawns
    // Bd4: e5, f6 (a black pawn, taken) | e3, f2, g1 | c5, b6, a7 | c3 (b2 its own pawn).
    TRoot open("4k3/8/5p2/8/3B4/8/1P6/4K3 w - - 0 1");
    EXPECT_EQ(CountWhiteBishopMobility(*open, Sq("d4")), 9);
    // The rook's twin on the same square: d5-d8, d3-d1 | a4-c4, e4-h4.
    EXPECT_EQ(CountWhiteRookMobility(*open, Sq("d4")), 14);
}

TEST(CaptureDistanceTests, OptionalCountsAndDistanceCodes)
{
    EXPECT_EQ(CompareOptionalCounts(255, 255), 0);
    EXPECT_EQ(CompareOptionalCounts(255, 3), 6);
    EXPECT_EQ(CompareOptionalCounts(3, 255), -6);
    EXPECT_EQ(CompareOptionalCounts(5, 2), 3);
    EXPECT_EQ(CompareOptionalCounts(2, 5), -3);

    TSquareList65 squares;
    EXPECT_EQ(NearestSquareDistanceKey(3, 3, squares), 127);
    EXPECT_EQ(FarthestSquareDistanceKey(3, 3, squares), 255);
    squares.AddUnique(static_cast<BYTE>(Sq("a1"))); // from d4: 3 + 16 x 3 + 3 = 54
    squares.AddUnique(static_cast<BYTE>(Sq("h8"))); // 4 + 16 x 4 + 4 = 72
    squares.AddUnique(static_cast<BYTE>(Sq("d6"))); // 0 + 16 x 2 + 2 = 34
    EXPECT_EQ(NearestSquareDistanceKey(3, 3, squares), 34);
    EXPECT_EQ(FarthestSquareDistanceKey(3, 3, squares), 72);
}

TEST(CaptureDistanceTests, AdjacentFiguresAndBlockedCommonNeighbours)
{
    TRoot pawns("8/8/8/3pk3/2p5/8/8/4K3 w - - 0 1");
    EXPECT_EQ(HasBlackFigureAdjacent(*pawns, 3, 3), 255); // c4, d5 pawns and the king on e5
    TRoot knight("8/8/8/3pn3/2p5/8/8/k3K3 w - - 0 1");
    EXPECT_EQ(HasBlackFigureAdjacent(*knight, 3, 3), 1);

    // e1 and e3 share d2, e2 and f2: d2 and e2 hold white pawns, Bh4 covers f2.
    TRoot blocked("k7/8/8/8/7b/8/3PP3/7K w - - 0 1");
    int counter = 0;
    IncrementIfCommonNeighboursBlocked(*blocked, counter, 4, 0, 4, 2);
    EXPECT_EQ(counter, 1);
    TRoot open("k7/8/8/8/8/8/3PP3/7K w - - 0 1");
    IncrementIfCommonNeighboursBlocked(*open, counter, 4, 0, 4, 2);
    EXPECT_EQ(counter, 1); // f2 is free
}

TEST(CaptureDistanceTests, CheckersOfTheBlackKing)
{
    // Re1 and Nd6 both check e8: the file comes before the knight.
    TRoot dbl("4k3/8/3N4/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(FindWhiteCheckerOfBlackKing(*dbl), Sq("e1"));
    (*dbl).m_chBlackKingChecker = DOUBLE_CHECK;
    EXPECT_EQ(GetBlackKingCheckerSquare(*dbl), Sq("e1"));
    TRoot pawn("4k3/3P4/3N4/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(FindWhiteCheckerOfBlackKing(*pawn), Sq("d7")); // the pawn comes first
    TRoot single("4k3/8/3N4/8/8/8/8/6K1 b - - 0 1");
    EXPECT_EQ(GetBlackKingCheckerSquare(*single), Sq("d6"));
    TRoot none("4k3/8/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_EQ(GetBlackKingCheckerSquare(*none), 255);
    EXPECT_EQ(FindWhiteCheckerOfBlackKing(*none), 255);
}

TEST(CaptureDistanceTests, BlackKingReachInTwo)
{
    TRoot wall("4k3/R7/8/8/8/8/8/6K1 b - - 0 1"); // Ra7 holds d7, e7 and f7
    EXPECT_FALSE(CanBlackKingReachSquareInTwo(*wall, Sq("e6")));
    EXPECT_TRUE(CanBlackKingReachSquareInTwo(*wall, Sq("d8")));  // next to it
    EXPECT_FALSE(CanBlackKingReachSquareInTwo(*wall, Sq("e5"))); // three steps
    TRoot open("4k3/8/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_TRUE(CanBlackKingReachSquareInTwo(*open, Sq("e6")));
}

TEST(CaptureDistanceTests, BlackRepliesAvoidingACapture)
{
    struct Case {
        const char* fen;
        const char* square;
        bool avoids;
    };
    const Case cases[] = {
        {"7k/8/8/3n4/4P3/8/8/4K3 b - - 0 1", "d5", true},    // the knight steps off to safety
        {"7k/8/8/3p4/3P1N2/8/8/4K3 b - - 0 1", "d5", false}, // blocked pawn, Nf4 takes whatever Black does
        {"7k/8/8/3p4/3PP3/8/8/4K3 b - - 0 1", "d5", true},   // dxe4 leaves nothing to take
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(HasBlackReplyAvoidingCaptureOnSquare(*r, SquareFile(Sq(c.square)), SquareRank(Sq(c.square))), c.avoids)
            << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(CaptureDistanceTests, BlackWinsAWhiteFigure)
{
    struct Case {
        const char* fen;
        bool wins;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", false}, // a hanging pawn does not count
        {"4k3/8/8/3p4/4N3/8/8/4K3 b - - 0 1", true},  // dxe4
        {"4k3/3B4/8/8/8/8/8/4R1K1 b - - 0 1", true},  // in check from e1, Kxd7
        {"4k3/3B4/2P5/8/8/8/8/4R1K1 b - - 0 1", false}, // c6 guards d7
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(CanBlackWinWhiteFigure(*r), c.wins) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(CaptureDistanceTests, WhiteKingRouteLength)
{
    // Seven king steps from a1 to h8: a route of eight squares, less one. The
    // route is searched within the plies left, so the root is given plenty.
    perft::TRoot far;
    ASSERT_TRUE(matesearch::SetUpFen(far, "7k/8/8/8/8/8/8/K7 w - - 0 1", 21));
    EXPECT_EQ(GetWhiteKingRouteLength(far.board), 7);
    TRoot shut("1r2k3/8/8/8/8/8/7r/K7 w - - 0 1"); // a2, b1 and b2 under the rooks
    EXPECT_EQ(GetWhiteKingRouteLength(*shut), 255);
}
