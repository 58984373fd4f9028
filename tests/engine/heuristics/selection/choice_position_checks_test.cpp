// The position tests only the automatic choice asks: Black's counters of men
// that survive a quick mate, White's quiet threats, the white guards of the
// black king's neighbourhood, the counts round the kings and the unblock list.
// Chess facts are reasoned out square by square in the comments, or counted by
// the test's own brute force over the legal move generator.
#include <gtest/gtest.h>

#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/selection/choice_position_checks.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

struct TPosition {
    matesearch::TSearchSetup setup;
    explicit TPosition(const std::string& fen, int n = 3) { EXPECT_TRUE(setup.SetUp(fen, n, 1)) << fen; }
    TChessboard& R() { return setup.root; }
};

// Black to move: the black men with a legal move after which White has no mate
// in one, found by trying every legal black move and every white answer.
int CountMenAvoidingMateInOneByBruteForce(const TChessboard& blackToMove, bool bPawns)
{
    TMove replies[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(blackToMove, replies);
    bool counted[64] = {};
    int men = 0;
    for (BYTE i = 0; i < count; ++i) {
        const int from = replies[i].from;
        if (counted[from] || (!bPawns && blackToMove.m_aBoard[from] == BLACK_PAWN))
            continue;
        TChessboard* child = PrepareChildSlot(blackToMove);
        TMove reply = replies[i];
        if (SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, reply)) == BLACK_MOVE_REFUSED)
            continue;
        if (!bruteforce::WhiteMatesIn(*child, 1)) {
            counted[from] = true;
            ++men;
        }
    }
    return men;
}

} // namespace

TEST(ChoicePositionTests, BlackCountersAgreeWithBruteForceOnEveryFixture)
{
    int checked = 0;
    for (const auto& row : matesearch::LoadDirectMates()) {
        TPosition t(row.fen, 2);
        if (t.R().m_chWhiteKingChecker != NO_CHECKER)
            continue; // a pass in check counts the checker untested
        TSquareList24 list;
        const BYTE men = CountBlackMenAvoidingMateInOne(t.R(), &list);
        const BYTE nonPawns = CountBlackNonPawnsAvoidingMateInOne(t.R());
        // The same question asked on the White pass itself.
        const TChessboard* pass = MakeWhitePassOnChildCopy(t.R());
        ASSERT_NE(pass, nullptr);
        const TChessboard afterPass = *pass;
        EXPECT_EQ(men, CountMenAvoidingMateInOneByBruteForce(afterPass, true)) << row.fen;
        EXPECT_EQ(nonPawns, CountMenAvoidingMateInOneByBruteForce(afterPass, false)) << row.fen;
        EXPECT_EQ(list.Count(), men) << row.fen;
        TChessboard* again = MakeWhitePassOnChildCopy(t.R());
        EXPECT_EQ(CountBlackMenAvoidingMateInOne(*again), men) << row.fen << ": White to move or after the pass";
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST(ChoicePositionTests, OfficersWithASafeMoveForgiveTheFirstThatLosesItself)
{
    const struct {
        const char* fen;
        BYTE expected;
        const char* why;
    } cases[] = {
        // The knight on h1 can go to f2 or g3 only, both next to the white king: lost.
        {"8/7k/8/8/8/2Q2K2/8/7n w - - 0 1", 0, "one officer whose moves all lose him is forgiven"},
        // The knight on a1 can go to b3 or c2, both on the queen's lines: a second loser counts.
        {"8/7k/8/8/8/2Q2K2/8/n6n w - - 0 1", 1, "the second such officer counts"},
        // The knight on a8 reaches b6, which no white man attacks.
        {"n7/7k/8/8/8/2Q2K2/8/8 w - - 0 1", 1, "an officer with a safe square counts"},
    };
    for (const auto& c : cases) {
        TPosition t(c.fen);
        EXPECT_EQ(CountBlackOfficersWithSafeMove(t.R()), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(ChoicePositionTests, CappedCountStopsAtThree)
{
    // White has only its king, so no black move allows a mate: the four rooks
    // and the king all count, the capped count stops at three.
    TPosition t("7k/8/8/8/1rrrr3/8/8/K7 w - - 0 1");
    EXPECT_EQ(CountBlackNonPawnsAvoidingMateInOneCapped(t.R()), 3);
    EXPECT_EQ(CountBlackNonPawnsAvoidingMateInOne(t.R()), 5);
}

TEST(ChoicePositionTests, WhiteThreatTests)
{
    // Ra8 mates at once: a check without a reply.
    TPosition mate("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_TRUE(HasWhiteMateInTwoByCheckOrThreat(mate.R()));
    // With one ply left the question is not asked.
    mate.R().m_shPliesLeft = 1;
    EXPECT_FALSE(HasWhiteMateInTwoByCheckOrThreat(mate.R()));
    // The bare kings: nothing to threaten with.
    TPosition bare("6k1/8/8/8/8/8/8/6K1 w - - 0 1");
    EXPECT_FALSE(HasWhiteMateInTwoByCheckOrThreat(bare.R()));
    EXPECT_FALSE(HasQuietWhiteMoveThreateningMateInOne(bare.R()));
    // Black king h8 shut in by the white king on f7 (g8 and g7 covered) and its
    // own pawn h7, blocked by h6. The quiet Qb1-a2 leaves the king without a
    // move, stands where no black man reaches, and threatens Qa8 mate; Qb8 is
    // mate at once.
    TPosition threat("7k/5K1p/7P/8/8/8/8/1Q6 w - - 0 1");
    EXPECT_TRUE(HasQuietWhiteMoveThreateningMateInOne(threat.R()));
    EXPECT_TRUE(HasWhiteMateInTwoByCheckOrThreat(threat.R()));
}

TEST(ChoicePositionTests, GuardsOfTheBlackKingZone)
{
    // Black king h8; the white rook on a7 alone holds g7 and h7; a white bishop
    // on a1 sees g7 along the long diagonal too.
    {
        TPosition t("7k/R7/8/8/8/8/8/K7 w - - 0 1");
        TSquareList24 nonPawn, slider;
        EXPECT_EQ(CollectWhiteNonPawnGuardsOfBlackKingZone(t.R(), nonPawn), 1);
        EXPECT_EQ(CollectWhiteSliderGuardsOfBlackKingZone(t.R(), slider), 1);
        EXPECT_TRUE(nonPawn.Contains(Sq("a7")));
        TSquareList24 sole;
        // The rook is the only attacker of g7 but stands far away with no black
        // man attacking it: no sole guard.
        EXPECT_EQ(CollectSoleGuardsOfBlackKingZone(t.R(), sole), 0);
    }
    {
        // A black knight on c6 attacks the rook on a7: the rook becomes the sole guard.
        TPosition t("7k/R7/2n5/8/8/8/8/K7 w - - 0 1");
        TSquareList24 sole;
        EXPECT_EQ(CollectSoleGuardsOfBlackKingZone(t.R(), sole), 1);
        EXPECT_EQ(sole[0], Sq("a7"));
        TSquareList24 listed;
        listed.AddUnique(static_cast<BYTE>(Sq("a7")));
        EXPECT_TRUE(CanBlackTakeListedWhiteMan(t.R(), listed));
    }
    {
        // A second rook behind the first on the seventh rank: g7 has two attackers
        // (one an x-ray), h7 too, so no neighbour has a single guard.
        TPosition t("7k/RR6/2n5/8/8/8/8/K7 w - - 0 1");
        TSquareList24 sole;
        EXPECT_EQ(CollectSoleGuardsOfBlackKingZone(t.R(), sole), 0);
        TSquareList24 listed;
        listed.AddUnique(static_cast<BYTE>(Sq("b7")));
        EXPECT_FALSE(CanBlackTakeListedWhiteMan(t.R(), listed)); // no black man reaches b7
    }
}

TEST(ChoicePositionTests, CountsRoundTheKings)
{
    // h7 pawn: h8 empty, so it can promote.
    EXPECT_EQ(CountPromotablePawnsOnSeventhRank(TPosition("8/3k3P/8/8/8/8/8/K7 w - - 0 1").R()), 1);
    // h8 blocked by a black rook and g8 empty: the pawn is stuck.
    EXPECT_EQ(CountPromotablePawnsOnSeventhRank(TPosition("7r/3k3P/8/8/8/8/8/K7 w - - 0 1").R()), 0);
    // A black knight on g8: the pawn takes it and promotes.
    TPosition takes("6nr/3k3P/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(CountPromotablePawnsOnSeventhRank(takes.R()), 1);
    EXPECT_EQ(CountWhitePawnsOnSeventhRank(takes.R()), 1);

    // Black king e5 (rank index 4): the box runs over files c-g and ranks 2-6;
    // pawns on c2, g6 and d3 count, a2 and e7 do not.
    EXPECT_EQ(CountWhitePawnsInBlackKingBox(TPosition("8/4P3/6P1/4k3/8/3P4/P1P5/K7 w - - 0 1").R()), 3);

    // Lone kings: the whole ring two steps from e5 is free (16 squares); from h8
    // only f6, f7, f8, g6 and h6 are on the board.
    EXPECT_EQ(CountSafeSquaresAtDistanceTwoFromBlackKing(TPosition("8/8/8/4k3/8/8/8/K7 w - - 0 1").R()), 16);
    EXPECT_EQ(CountSafeSquaresAtDistanceTwoFromBlackKing(TPosition("7k/8/8/8/8/8/8/K7 w - - 0 1").R()), 5);
    // A white rook on the sixth rank takes f6, g6 and h6 away.
    EXPECT_EQ(CountSafeSquaresAtDistanceTwoFromBlackKing(TPosition("7k/8/R7/8/8/8/8/K7 w - - 0 1").R()), 2);

    // Pawns g7 and h7 next to the king on h8, a6 far away.
    EXPECT_EQ(CountBlackPawnsAroundBlackKing(TPosition("7k/6pp/p7/8/8/8/8/K7 w - - 0 1").R()), 2);
    // A pawn on g7 marked as barred from advancing is a black pawn all the same.
    {
        TPosition marked("7k/6pp/p7/8/8/8/8/K7 w - - 0 1");
        marked.R().m_aBoard[Sq("g7")] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
        EXPECT_EQ(CountBlackPawnsAroundBlackKing(marked.R()), 2);
    }

    // White king e1: the knight on f4 reaches e2, the knight on b1 reaches d2,
    // the knight on a8 nothing near. Two knights.
    EXPECT_EQ(CountBlackKnightsAttackingWhiteKingZone(TPosition("n6k/8/8/8/5n2/8/8/1n2K3 w - - 0 1").R()), 2);

    // Black king h8, white rook a7: from g7 and h7 the first man to the left
    // along the seventh rank is the rook; from g8 the first man to the right is
    // the king itself.
    EXPECT_EQ(CountKingNeighboursOnWhiteRookLines(TPosition("7k/R7/8/8/8/8/8/K7 w - - 0 1").R()), 2);
    // A queen there does not count.
    EXPECT_EQ(CountKingNeighboursOnWhiteRookLines(TPosition("7k/Q7/8/8/8/8/8/K7 w - - 0 1").R()), 0);
}

TEST(ChoicePositionTests, RookOrQueenCloseToTheBlackKing)
{
    const struct {
        const char* fen;
        bool bClose;
        const char* why;
    } cases[] = {
        // Rook e1, king e4: three ranks apart; the walk starts on e3, which is
        // also where it stops, so e2 (occupied) is never looked at.
        {"8/8/8/8/4k3/8/4P3/K3R3 w - - 0 1", true, "rook on the king's file three ranks away"},
        // Rook d1, king e6: d3 and d4 lie on the walk to d5; a pawn on d3 stops it.
        {"8/8/4k3/8/8/3P4/8/K2R4 w - - 0 1", false, "rook next to the king's file with a man on the way"},
        {"8/8/4k3/8/8/8/8/K2R4 w - - 0 1", true, "the same file, the way free"},
        // Queen b1 and king h6: no file or rank reaches; the file and rank
        // distances 6 and 5 differ by 1, and b1-c2-d3-e4-f5-g6 reaches g6 next to the king.
        {"8/8/7k/8/8/8/8/KQ6 w - - 0 1", true, "queen's diagonal walk reaches the king"},
        {"8/8/7k/8/8/3P4/8/KQ6 w - - 0 1", false, "the diagonal walk stops at d3"},
        {"8/8/6k1/8/8/8/8/K7 w - - 0 1", false, "neither rook nor queen"},
    };
    for (const auto& c : cases) {
        TPosition t(c.fen);
        EXPECT_EQ(IsWhiteRookOrQueenCloseToBlackKing(t.R()), c.bClose) << c.fen << ": " << c.why;
    }
}

TEST(ChoicePositionTests, RemovingBothListedSquaresClearsTheUnblockBit)
{
    TPosition t("n6k/8/8/8/8/8/8/K6n w - - 0 1");
    TChessboard& b = t.R();
    TSearchContext& X = *t.setup.context;
    const BYTE squares[2] = {static_cast<BYTE>(Sq("a8")), static_cast<BYTE>(Sq("h1"))};
    SetDontLetFigureUnblockSquares(b, 2, squares);
    ASSERT_TRUE(b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK);
    ASSERT_EQ(X.m_unblockState.BlockingFigureCount(), 2);

    const BYTE other[2] = {static_cast<BYTE>(Sq("b2")), static_cast<BYTE>(Sq("c3"))};
    RemoveSquaresFromUnblockList(b, other);
    EXPECT_EQ(X.m_unblockState.BlockingFigureCount(), 2) << "squares not listed leave the list alone";

    RemoveSquaresFromUnblockList(b, squares);
    EXPECT_EQ(X.m_unblockState.BlockingFigureCount(), 0);
    EXPECT_FALSE(b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(b.m_aBlockingFigureSquares[0], NO_SQUARE);
    EXPECT_EQ(b.m_aBlockingFigureSquares[1], NO_SQUARE);
}

// White passes in a double check: Black's last move Nf2-h3 uncovered the
// bishop d4 and checked with the knight. Both checkers may take the white
// king, so both count at once, the bishop too, though the rook h4 pins it to
// its king a4 along the fourth rank and it has no legal move; the king and
// the knight count with their legal moves.
TEST(ChoicePositionTests, BothCheckersOfADoubleCheckCountAfterWhitePasses)
{
    TPosition p("8/8/8/8/k2b3R/7n/8/6K1 w - - 0 1");
    ASSERT_EQ(p.R().m_chWhiteKingChecker, DOUBLE_CHECK);
    TChessboard* pass = MakeWhitePassOnChildCopy(p.R());
    ASSERT_NE(pass, nullptr);
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(*pass, moves);
    int bishopMoves = 0, kingMoves = 0, knightMoves = 0;
    for (BYTE i = 0; i < n; ++i) {
        bishopMoves += moves[i].from == Sq("d4");
        kingMoves += moves[i].from == Sq("a4");
        knightMoves += moves[i].from == Sq("h3");
    }
    ASSERT_EQ(bishopMoves, 0);
    ASSERT_GT(kingMoves, 0);
    ASSERT_GT(knightMoves, 0);
    EXPECT_EQ(CountBlackNonPawnsAvoidingMateInOne(p.R()), 3);
}
