// The position tests of the scoring pass, each on a table of positions whose
// answer is read off the board by hand.
#include <gtest/gtest.h>

#include "engine/ordering/preevaluation/scoring_pass_predicates.h"
#include "support/fen_root.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

struct TFenCase {
    const char* fen;
    bool expected;
};

TEST(ScoringPassTests, FreeInnerSquareOfTheBlackKing)
{
    const TFenCase cases[] = {
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", true},   // b7 free
        {"k7/8/8/1Q6/8/8/8/K7 w - - 0 1", false}, // b7 is the only inner neighbour, and the queen hits it
        {"k7/1p6/8/8/8/8/8/K7 w - - 0 1", true},  // a black man on b7 does not matter
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen);
        EXPECT_EQ(HasBlackKingFreeInnerSquare(*r), c.expected) << c.fen;
    }
}

TEST(ScoringPassTests, FreeCentreSquareOfTheBlackKing)
{
    const TFenCase cases[] = {
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", false},       // no neighbour of e8 lies on ranks 3-6
        {"8/8/8/3k4/8/8/8/K7 w - - 0 1", true},        // c4 and the like
        {"8/8/7R/3k4/R7/5N2/8/K7 w - - 0 1", true},    // ranks 4 and 6 and e5 held, c5 free
        {"8/8/7R/3k4/R7/1N3N2/8/K7 w - - 0 1", false}, // the knight on b3 takes c5 as well
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen);
        EXPECT_EQ(HasBlackKingFreeCentreSquare(*r), c.expected) << c.fen;
    }
}

TEST(ScoringPassTests, BlackKingStepsOffTheEdgeOrTakes)
{
    const TFenCase cases[] = {
        {"k7/8/8/8/8/8/8/K7 b - - 0 1", true},    // b7, one step in from the edge
        {"k7/8/8/8/8/8/8/KR6 b - - 0 1", false},  // b7 and b8 held; a7 lies on the same edge
        {"k7/1N6/8/8/8/8/8/K7 b - - 0 1", true},  // the knight on b7 stands unguarded
        {"k7/1N6/8/8/8/8/8/KR6 b - - 0 1", false}, // the rook guards it; b8 and a7 are edge squares
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen);
        EXPECT_EQ(CanBlackKingStepOffEdgeOrCapture(*r), c.expected) << c.fen;
    }
}

TEST(ScoringPassTests, BlackWinsTheManWithinPlies)
{
    const struct {
        const char* fen;
        const char* square;
        int plies;
        bool expected;
    } cases[] = {
        {"8/8/8/8/8/2k5/2N5/K7 b - - 0 1", "c2", 1, true},   // the king takes the loose knight
        {"8/8/8/8/8/2k5/2N5/1K6 b - - 0 1", "c2", 1, false}, // the white king guards it
        {"8/8/8/8/8/2k5/2N5/K7 b - - 0 1", "c2", 3, true}, // taken at once
        {"7K/8/8/8/4k3/8/8/N7 b - - 0 1", "a1", 3, false},   // two king steps away: White simply waits
        {"7K/8/8/8/8/2k5/8/N7 b - - 0 1", "a1", 3, true},    // Kb2 hits it, and it has no square to flee
    };
    for (const auto& c : cases) {
        // Two plies with Black to move, so that the make-move's low-material
        // cut-off stays out of the lines.
        TFenRoot r(c.fen, 1);
        EXPECT_EQ(CanBlackWinManWithin(*r, Sq(c.square), c.plies), c.expected) << c.fen << " " << c.plies;
    }
}

TEST(ScoringPassTests, SeventhRankPromotionAfterEveryBlackReply)
{
    const TFenCase cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true},  // mated: no reply to refute
        {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", false},  // stalemated
        {"k7/6P1/8/8/8/8/8/K7 b - - 0 1", true},   // every king move leaves g8 to the pawn
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen, 1);
        EXPECT_EQ(DoesEveryBlackReplyAllowSeventhRankPromotion(*r), c.expected) << c.fen;
    }
}

TEST(ScoringPassTests, CaptureFreesThePawnsRoad)
{
    const struct {
        const char* fen;
        const char* capture;
        bool expected;
    } cases[] = {
        {"8/8/4p3/2N1P3/8/8/8/K6k w - - 0 1", "c5e6", true},  // the blocker gone, e6-e8 clear
        {"8/3p4/4p3/2N1P3/8/8/8/K6k w - - 0 1", "c5e6", false}, // d7 still beside the road
        {"8/8/3p4/4P3/8/8/8/K6k w - - 0 1", "e5d6", true},    // the pawn itself takes and runs
        {"3r4/8/3p4/4P3/8/8/8/K6k w - - 0 1", "e5d6", false},  // the rook holds e8 on the road
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen);
        TChessboard* after = matesearch::Play(*r, c.capture);
        ASSERT_NE(after, nullptr) << c.fen;
        EXPECT_EQ(DoesCaptureFreePawnRoad(*after), c.expected) << c.fen;
    }
}

TEST(ScoringPassTests, SquareInFrontOfAnUncatchableWhitePawn)
{
    const struct {
        const char* fen;
        const char* square;
        bool expected;
    } cases[] = {
        {"7k/8/8/P7/8/8/8/K7 w - - 0 1", "a7", true},  // the a-pawn outruns the king
        {"8/1k6/8/P7/8/8/8/K7 w - - 0 1", "a7", false}, // the king stands in its square
        {"7k/8/8/N7/P7/8/8/K7 w - - 0 1", "a7", false}, // the first man below is a knight
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen);
        const int s = Sq(c.square);
        EXPECT_EQ(IsInFrontOfUncatchableWhitePawn(*r, SquareFile(s), SquareRank(s)), c.expected) << c.fen;
    }
}

TEST(ScoringPassTests, PieceAttacksThroughAnEmptiedSquare)
{
    TFenRoot r("4k3/8/8/8/n7/8/8/R3K3 w - - 0 1");
    EXPECT_FALSE(DoesPieceAttackSquareThrough(*r, Sq("a8"), Sq("a1"), Sq("b2")));
    EXPECT_TRUE(DoesPieceAttackSquareThrough(*r, Sq("a8"), Sq("a1"), Sq("a4")));
    EXPECT_EQ((*r).m_aBoard[Sq("a4")], BLACK_KNIGHT);
}

TEST(ScoringPassTests, LoneFigureWonInsteadOnlyFarFromTheKingAndWithOneFigure)
{
    const struct {
        const char* fen;
        const char* capture;
        bool expected;
    } cases[] = {
        {"8/8/8/8/8/1p6/2k5/KR1n4 w - - 0 1", "b1b3", false},    // the pawn stands next to the black king
        {"7k/8/8/8/8/1p6/8/KR1nn3 w - - 0 1", "b1b3", false},    // Black has two figures
    };
    for (const auto& c : cases) {
        TFenRoot r(c.fen);
        EXPECT_EQ(CanWinLoneBlackFigureInstead(*r, matesearch::ParseCoordinates(c.capture)), c.expected) << c.fen;
    }
}

} // namespace
