// Tests of the squares around the black king that prune White's candidates,
// and of the history test that tells a promoted black man.
#include <gtest/gtest.h>

#include <string>

#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/probes/king_surroundings.h"
#include "board/black_mobility.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"


namespace {

struct TSurroundings : matesearch::TSearchSetup {
    bool SetUpBlackToMove(const std::string& fen)
    {
        if (!SetUp(fen, 6, 1))
            return false;
        root.m_shPliesLeft = 10;
        return true;
    }
};

} // namespace

TEST(KingSurroundings, FreeEdgeSquaresCountOnceInTheQuickTest)
{
    // Black king a8: the knight on c5 covers b7; a7 and b8 are free, both on the edge.
    TSurroundings s;
    ASSERT_TRUE(s.SetUpBlackToMove("k7/8/8/2N5/8/8/8/6K1 b - - 0 1"));
    EXPECT_TRUE(HasMoreFreeFieldsAroundBlackKingThan(s.root, 0));
    EXPECT_FALSE(HasMoreFreeFieldsAroundBlackKingThan(s.root, 1));
    EXPECT_EQ(s.root.m_aBoard[Sq("a8")], BLACK_KING);
    // The plain count sees both squares.
    EXPECT_TRUE(HasMoreBlackKingFreeSquaresThan(s.root, 1));
}

TEST(KingSurroundings, CountsWithLineRuleAndRecount)
{
    struct Case {
        const char* fen;
        int n;
        BYTE mode;
        BYTE expected;
        bool byList;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/3pp3/4k3/3pp3/8/8/K5R1 b - - 0 1", 3, 0, 3, false,
         "f4, f5, f6 and d5 free; the rook on g1 sweeps file g: the row of three counts as covered"},
        {"8/8/3pp3/4k3/3pp3/6p1/8/K5R1 b - - 0 1", 3, 0, 4, false, "a pawn on g3 stops the sweep"},
        {"2k5/Rp6/8/8/4B3/8/8/7K b - - 0 1", 3, 0, 2, false,
         "b7 falls to rook and bishop: c7 and d7 are then covered, b8 and d8 stay free"},
        {"2k5/Rp6/8/8/8/8/8/7K b - - 0 1", 3, 0, 4, false, "attacked once, the pawn stays: b8, d8, c7, d7 free"},
        {"4k3/8/8/8/8/8/8/K7 b - - 0 1", 4, 0, 5, false, "five free squares"},
        {"4k3/8/8/8/8/8/8/K7 b - - 0 1", 4, 0, 4, true, "five free squares, two on the edge: 4 by the list"},
        {"4k3/8/8/8/8/8/8/K7 b - - 0 1", 5, 0, 5, false, "not above n: the count itself"},
    };
    for (const Case& c : cases) {
        TSurroundings s;
        ASSERT_TRUE(s.SetUpBlackToMove(c.fen)) << c.fen;
        const BYTE v = c.byList ? CountFreeFieldsAroundBlackKingByList(s.root, c.n, c.mode)
                                : CountFreeFieldsAroundBlackKing(s.root, c.n, c.mode);
        EXPECT_EQ(v, c.expected) << c.fen << ": " << c.why;
        std::string after = s.root.GetFENString(true);
        EXPECT_EQ(after, std::string(c.fen).substr(0, std::string(c.fen).find(' '))) << "every man is back";
    }
}

TEST(KingSurroundings, FollowUpByModeJudgesEachFreeSquare)
{
    // Black king h8: g8 and h7 are free; from either the king would find only the other.
    TSurroundings s;
    ASSERT_TRUE(s.SetUpBlackToMove("7k/8/5KN1/8/6N1/8/8/8 b - - 0 1"));
    EXPECT_EQ(CountFreeFieldsAroundBlackKing(s.root, 1, 0), 2) << "mode 0: the count itself";
    EXPECT_EQ(CountFreeFieldsAroundBlackKing(s.root, 1, 1), 0) << "mode 1: every free square leads nowhere";
    EXPECT_EQ(CountFreeFieldsAroundBlackKing(s.root, 1, kSurroundingsModeByMaterial), 2)
        << "by material: two knights are too little to ask further";
    EXPECT_EQ(CountFreeFieldsAroundBlackKing(s.root, 2, 1), 2) << "not above n: no follow-up";
}

TEST(KingSurroundings, FreeCentralFieldNextToBlackKing)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/8/8/8/8/k5K1 b - - 0 1", false, "no neighbour of a1 lies in the centre"},
        {"8/8/8/4k3/8/8/8/6K1 b - - 0 1", true, "e5 alone"},
        {"8/8/8/8/8/1k6/3Q4/6K1 b - - 0 1", true, "the queen covers c3, not c4"},
        {"8/8/8/8/3Q4/1k6/8/6K1 b - - 0 1", false, "the queen covers both central neighbours c3 and c4"},
        {"8/8/8/8/2Q5/1k6/8/6K1 b - - 0 1", true, "a man on c4 does not matter, only the attack"},
    };
    for (const Case& c : cases) {
        TSurroundings s;
        ASSERT_TRUE(s.SetUpBlackToMove(c.fen)) << c.fen;
        EXPECT_EQ(HasFreeCentralFieldNextToBlackKing(s.root), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(KingSurroundings, UndefendedBlackMenNextToTheKing)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"3nk3/8/8/8/8/8/8/3R3K b - - 0 1", false, "one attacker only"},
        {"3nk3/8/8/B7/8/8/8/3R3K b - - 0 1", true, "rook and bishop attack the knight"},
        {"3nk3/4p3/8/B7/8/8/8/3R3K b - - 0 1", true, "the pawn does not defend d8"},
        {"3nk3/2p5/8/B7/8/8/8/3R3K b - - 0 1", false, "the pawn on c7 blocks the bishop"},
        {"3nk3/2K5/8/8/8/8/8/3R4 b - - 0 1", true, "next to the white king one more attacker is enough"},
        {"3nk3/2K5/8/8/8/8/8/8 b - - 0 1", false, "the white king alone does not count"},
    };
    for (const Case& c : cases) {
        TSurroundings s;
        ASSERT_TRUE(s.SetUpBlackToMove(c.fen)) << c.fen;
        EXPECT_EQ(TestBlackPiecesAroundBlackKing(s.root), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(KingSurroundings, PromotedQueenIsRecognisedAfterWalkingAway)
{
    // A pawn that promotes on a1, the queen walks to b1 and back; the twin line
    // has the queen on a1 from the start and walks it the same way. A marked
    // pawn (it may not push) that promotes by taking on a1 gives a promoted
    // queen as well.
    auto sq = [](const char* name) { return static_cast<BYTE>(Sq(name)); };
    struct TLine {
        const char* fen;
        bool bPromotes;
        TMove moves[6];
        const char* marked = nullptr; // a black pawn marked before the line
    };
    const TLine lines[] = {
        {"R7/8/8/8/8/7k/1p6/N6K w - - 0 1", true,
         {{sq("h1"), sq("g1"), 0, 0}, {sq("b2"), sq("a1"), TYPE_QUEEN, 0}, {sq("g1"), sq("f2"), 0, 0},
          {sq("a1"), sq("b1"), 0, 0}, {sq("f2"), sq("e3"), 0, 0}, {sq("b1"), sq("a1"), 0, 0}},
         "b2"},
        {"8/8/8/8/8/7k/p7/7K w - - 0 1", true,
         {{sq("h1"), sq("g1"), 0, 0}, {sq("a2"), sq("a1"), TYPE_QUEEN, 0}, {sq("g1"), sq("f2"), 0, 0},
          {sq("a1"), sq("b1"), 0, 0}, {sq("f2"), sq("e3"), 0, 0}, {sq("b1"), sq("a1"), 0, 0}}},
        {"8/8/8/8/8/5K1k/8/q7 w - - 0 1", false,
         {{sq("f3"), sq("f4"), 0, 0}, {sq("h3"), sq("h2"), 0, 0}, {sq("f4"), sq("f5"), 0, 0},
          {sq("a1"), sq("b1"), 0, 0}, {sq("f5"), sq("f6"), 0, 0}, {sq("b1"), sq("a1"), 0, 0}}},
    };
    for (const TLine& line : lines) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(line.fen, 5, 1)) << line.fen;
        if (line.marked != nullptr)
            setup.root.m_aBoard[Sq(line.marked)] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
        TChessboard p[6];
        const TChessboard* parent = &setup.root;
        for (int i = 0; i < 6; ++i) {
            p[i] = *parent;
            p[i].m_pParent = parent;
            TMove m = line.moves[i];
            if (i % 2 == 0) {
                ASSERT_TRUE(MakeWhiteMove(p[i], m)) << line.fen << " move " << i;
            } else {
                ASSERT_EQ(SettleOwedBlackMoveCuts(p[i], MakeBlackMove(p[i], m)), BLACK_MOVE_MADE) << line.fen << " move " << i;
            }
            parent = &p[i];
        }
        ASSERT_EQ(p[5].m_aBoard[Sq("a1")], BLACK_QUEEN);
        EXPECT_EQ(IsBlackPieceFromPromotion(p[5], Sq("a1")), line.bPromotes) << line.fen;
        EXPECT_FALSE(IsBlackPieceFromPromotion(p[5], Sq("h3"))) << "the king never promoted";
    }
}

// White Kh1 Ra8 Nb7 Pc6 Pe6, Black Ke7 Rd7 Bd8: e6, e8, f6 and f8 are free. The
// recount takes off d7 (the pawns attack it, nothing but the king defends it);
// without it the bishop on d8 lies undefended under the rook and the knight and
// goes too, and the rook then covers e8 and f8: two free squares, e6 and f6.
TEST(KingSurroundings, TheRecountTakesEachLostDefenderOffBeforeJudgingTheNext)
{
    TSurroundings s;
    ASSERT_TRUE(s.SetUpBlackToMove("R2b4/1N1rk3/2P1P3/8/8/8/8/7K w - - 0 1"));
    s.root.m_shPliesLeft = 9;
    const TFreeSquareTally tally = TallyFreeSquaresAroundBlackKing(s.root, 3, false, false);
    EXPECT_FALSE(tally.bDecided);
    ASSERT_EQ(tally.count, 2);
    EXPECT_EQ(tally.list.squares[0], Sq("e6"));
    EXPECT_EQ(tally.list.squares[1], Sq("f6"));
}

TEST(KingSurroundings, TheWeightedLineRuleLooksAtTheFirstFourFreeSquares)
{
    // Black king b7, the knight on d5 covers b6 and c7: a6, a7, a8, b8, c6 and c8
    // are free, five on the edge, weighted 6 - 2 = 4. The first four in
    // neighbour order (a6, a7, a8, b8) hold the a-file row, whose middle a7 is on
    // the edge like all four of them: the rule counts 3. Over all six squares c6
    // is off the edge and the rule would decide nothing (weighted count 4).
    TSurroundings s;
    ASSERT_TRUE(s.SetUpBlackToMove("8/1k6/8/3N4/8/7K/8/7R w - - 0 1"));
    s.root.m_shPliesLeft = 9;
    const TFreeSquareTally tally = TallyFreeSquaresAroundBlackKing(s.root, 3, true, false);
    ASSERT_EQ(tally.list.n, 6);
    EXPECT_TRUE(tally.bDecided);
    EXPECT_EQ(tally.count, 3);
    // Unweighted the six squares are six: no line rule.
    const TFreeSquareTally plain = TallyFreeSquaresAroundBlackKing(s.root, 3, false, false);
    EXPECT_FALSE(plain.bDecided);
    EXPECT_EQ(plain.count, 6);
}
