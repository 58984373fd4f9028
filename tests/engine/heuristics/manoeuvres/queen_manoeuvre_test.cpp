// The queen manoeuvre against every black reply.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/heuristics/manoeuvres/queen_manoeuvre.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/position_snapshot.h"

namespace {

TChessboard EmptyTarget()
{
    TChessboard target{};
    for (BYTE& s : target.m_aBoard)
        s = PIECE_EMPTY;
    return target;
}

} // namespace

TEST(QueenManoeuvre, ImmediateAnswers)
{
    matesearch::TPositionSetup own;
    ASSERT_TRUE(own.SetUpWithPlies("7k/8/6K1/8/8/8/Q7/8 w - - 0 1", 9));
    TMoveTreeLevel tree;
    EXPECT_TRUE(SearchQueenManoeuvreAgainstAllReplies(own.root, 3, tree, own.root, false, false))
        << "the target placement at a white level";
    EXPECT_TRUE(tree.entries.empty());
    EXPECT_FALSE(SearchQueenManoeuvreAgainstAllReplies(own.root, 0, tree, own.root, false, false)) << "no plies";

    matesearch::TPositionSetup stalemate;
    ASSERT_TRUE(stalemate.SetUpWithPlies("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 8));
    EXPECT_TRUE(SearchQueenManoeuvreAgainstAllReplies(stalemate.root, 2, tree, EmptyTarget(), false, false))
        << "a black level without a legal reply";

    matesearch::TPositionSetup noQueen;
    ASSERT_TRUE(noQueen.SetUpWithPlies("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 9));
    EXPECT_FALSE(SearchQueenManoeuvreAgainstAllReplies(noQueen.root, 3, tree, EmptyTarget(), false, false));
}

// Winning Black's queen: the queen takes it where Black cannot take back.
TEST(QueenManoeuvre, SafeCaptureOfTheBlackQueen)
{
    struct Case {
        const char* fen;
        bool bWon;
    };
    const Case cases[] = {
        {"q7/7k/8/8/8/8/8/Q5K1 w - - 0 1", true},
        {"qr6/7k/8/8/8/8/8/Q5K1 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 9)) << c.fen;
        TMoveTreeLevel tree;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(SearchQueenManoeuvreAgainstAllReplies(s.root, 1, tree, EmptyTarget(), false, false), c.bWon) << c.fen;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
        // Brute force: Qxa8 is legal and Black has no legal capture on a8 after it.
        TChessboard* after = matesearch::Play(s.root, "a1a8");
        ASSERT_NE(after, nullptr);
        TMove replies[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(*after, replies);
        bool bRetake = false;
        for (BYTE i = 0; i < n; ++i)
            bRetake = bRetake || replies[i].to == Sq("a8");
        EXPECT_EQ(!bRetake, c.bWon) << c.fen;
    }
}

// A manoeuvre ending in mate: every black reply in the tree, and every reply
// passed over, is confirmed by brute force to lose.
TEST(QueenManoeuvre, MatingManoeuvreHoldsAgainstEveryDefence)
{
    const char* fens[] = {
        "7k/8/6K1/8/8/8/Q7/8 w - - 0 1",
        "k7/8/2K5/8/8/8/8/6Q1 w - - 0 1",
    };
    for (const char* fen : fens) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(fen, 9)) << fen;
        TMoveTreeLevel tree;
        const TPositionSnapshot before(s.root);
        ASSERT_TRUE(SearchQueenManoeuvreAgainstAllReplies(s.root, 3, tree, EmptyTarget(), false, false)) << fen;
        EXPECT_TRUE(before.Matches(s.root)) << fen;
        ASSERT_EQ(tree.entries.size(), 1u) << fen;
        const TMove first = tree.entries[0].move;
        EXPECT_EQ(bruteforce::CountRepliesEscapingMate(s.root, first, 1), 0) << fen << " " << matesearch::MoveCoordinates(first);
    }
}

// The quick-loss test after a reply: a mate in two counts when the position
// has three plies left, or more and is cut to three on a copy below it; with
// fewer it is not raised to three. The position is left as it was.
TEST(QueenManoeuvre, QuickLossIsAskedOnlyWithinThePliesLeft)
{
    // A mate in two of the fixture, with no mate in one.
    const char* fen = "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1";
    struct Case {
        WORD pliesLeft;
        bool bLoses;
        const char* why;
    };
    const Case cases[] = {
        {3, true, "three plies left: the mate in two on the position itself"},
        {7, true, "seven plies left: on a copy cut to three"},
        {2, false, "two plies left: too few for a mate in two, and no copy is raised to three"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPliesUnchecked(fen, c.pliesLeft)) << c.why;
        const TChessboard before = s.root;
        EXPECT_EQ(DoesQueenManoeuvreReplyLoseQuickly(s.root, 5), c.bLoses) << c.why;
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&before), &s.root, sizeof before), 0) << c.why;
    }
}
