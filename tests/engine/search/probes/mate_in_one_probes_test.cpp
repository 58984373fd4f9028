// Does every black reply allow a mate in one, the cheap ordering of White's
// moves by one trial each, and the mate search at growing bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/search/search_context.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/search_results.h"

namespace {

using matesearch::TSearchSetup;

TMove Move(int from, int to, BYTE promotion = 0)
{
    TMove m;
    m.from = static_cast<BYTE>(from);
    m.to = static_cast<BYTE>(to);
    m.flags = promotion;
    return m;
}

// The position with Black to move and the given plies left.
bool SetUpBlackToMove(TSearchSetup& setup, const std::string& fen, WORD plies)
{
    if (!setup.SetUp(fen, 2, 0))
        return false;
    setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = plies;
    return true;
}

TEST(MateInOneProbes, EveryBlackReplyAllowsMateInOne)
{
    struct Case {
        const char* fen;
        bool bAllow;
        const char* why;
    } cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true, "checkmated"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, "stalemated"},
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", true, "Kg8 only, then Ra8#"},
        {"7k/p7/6K1/8/8/8/8/R7 b - - 0 1", false, "a6 or a5 blocks the rook's way"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpBlackToMove(setup, c.fen, 2)) << c.fen;
        EXPECT_EQ(DoAllBlackMovesAllowMateInOne(setup.root), c.bAllow) << c.why;
        EXPECT_EQ(DoAllBlackMovesAllowMateInOneInRegisterSearch(setup.root), c.bAllow) << c.why;
    }
}

TEST(MateInOneProbes, PreScoringPutsChecksAndThreatsFirstAndIllegalMovesLast)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 2, 0));
    // Kg7 is illegal (next to the black king); Ra2 threatens Ra8#; Ra8 checks.
    TMove moves[3] = {Move(Sq("g6"), Sq("g7")), Move(Sq("a1"), Sq("a2")), Move(Sq("a1"), Sq("a8"))};
    EXPECT_EQ(PreScoreAndSortWhiteMoves(setup.root, 3, moves), 2);
    EXPECT_TRUE(IsSameMove(moves[0], Move(Sq("a1"), Sq("a8"))));
    EXPECT_EQ(moves[0].key, -8);
    EXPECT_TRUE(IsSameMove(moves[1], Move(Sq("a1"), Sq("a2"))));
    EXPECT_EQ(moves[1].key, -4);
    EXPECT_TRUE(IsSameMove(moves[2], Move(Sq("g6"), Sq("g7"))));
    EXPECT_EQ(moves[2].key, 127);
    EXPECT_EQ(PreScoreAndSortWhiteMoves(setup.root, 0, moves), 0);
}

TEST(MateInOneProbes, QueenPromotionThatBlackCannotTakeComesEarlier)
{
    struct Case {
        const char* fen;
        int key;
    } cases[] = {
        {"8/4Pk2/8/8/8/8/8/K7 w - - 0 1", -8},     // Kxe8 takes the new queen
        {"8/4Pk2/8/8/8/8/8/K3R3 w - - 0 1", -12},  // Re1 guards e8
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 0));
        TMove promotion = Move(Sq("e7"), Sq("e8"), TYPE_QUEEN);
        EXPECT_EQ(PreScoreAndSortWhiteMoves(setup.root, 1, &promotion), 1);
        EXPECT_EQ(promotion.key, c.key) << c.fen;
    }
}

// The deepening asks, bound after bound, whether Black can reach an escape;
// 0 at every bound means none was found, any other answer ends it.
TEST(MateInOneProbes, IncreasingDepthAnswersWhetherBlackEscapes)
{
    // A mate in two of the fixture (no mate in one): no escape at bound 1,
    // nor at a bound above the plies left, which is kept below them.
    const std::string fen = "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1";
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(fen, 2, 2));
    const TChessboard before = setup.root;
    EXPECT_EQ(SearchMateWithIncreasingDepth(setup.root, 1, 1, false), 0);
    EXPECT_EQ(SearchMateWithIncreasingDepth(setup.root, 1, 5, false), 0);
    EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0);
    EXPECT_EQ(setup.context->m_nesting.DeepeningBoard(), &setup.root);
    EXPECT_EQ(setup.context->m_nesting.DeepeningNesting(), 0);

    // White without a legal move (Ka1 boxed in by the queen on b3, not in
    // check) cannot mate: Black escapes at the first bound.
    TSearchSetup boxedIn;
    ASSERT_TRUE(boxedIn.SetUp("8/8/8/8/8/1q6/8/K6k w - - 0 1", 2, 2));
    EXPECT_EQ(SearchMateWithIncreasingDepth(boxedIn.root, 1, 3, false), 2);
    // Inside a quicker-mate test the deepening does not run.
    boxedIn.context->m_quickerMateState.EnterQuickerMateTest(nullptr, 0);
    EXPECT_EQ(SearchMateWithIncreasingDepth(boxedIn.root, 1, 3, false), 0);
    boxedIn.context->m_quickerMateState.LeaveQuickerMateTest(0, 0);

    // A mate in one with one ply left: no escape; with the flag the deepening
    // is skipped and answers 0 as well.
    TSearchSetup mateInOne;
    ASSERT_TRUE(mateInOne.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, 2));
    EXPECT_EQ(SearchMateWithIncreasingDepth(mateInOne.root, 1, 1, true), 0);
    EXPECT_EQ(SearchMateWithIncreasingDepth(mateInOne.root, 1, 1, false), 0);
    // The same man one file over gives no mate in one: Black escapes.
    TSearchSetup noMate;
    ASSERT_TRUE(noMate.SetUp("7k/8/5K2/8/8/8/8/R7 w - - 0 1", 1, 2));
    EXPECT_EQ(SearchMateWithIncreasingDepth(noMate.root, 1, 1, false), 2);
}

// The deepening hands on the verification search's own answers: a mate of
// the fixture (0 at every bound), a stalemated White (2, Black escapes) and a
// position whose stored no-mate makes any escape doubtful (1), each at the
// first bound already where it is not 0; bounds above the plies left answer
// as the depth just below them.
TEST(MateInOneProbes, IncreasingDepthHandsOnTheVerificationAnswers)
{
    struct Case {
        const char* fen;
        WORD first;
        WORD last;
        bool bStoredNoMate;
        BYTE expected;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 2, 4, false, 0, "a mate in two: no escape at 2 or 4"},
        {"8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 2, 12, false, 0, "bounds above the plies left: still no escape"},
        {"8/8/8/8/8/k7/2q5/K7 w - - 0 1", 2, 4, false, 2, "White has no legal move: Black escapes"},
        {"8/8/8/8/8/k7/2q5/K7 w - - 0 1", 2, 4, true, 1, "a stored no-mate: the escape is doubtful"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 6, 0)) << c.fen;
        setup.root.m_shPliesLeft = 5;
        setup.root.m_shPliesAtStart = 11;
        setup.problem->m_shPlies = setup.problem->m_shStartPlies = 11;
        if (c.bStoredNoMate)
            setup.problem->GetTemporaryRegister()->Insert(5, setup.root, false);
        EXPECT_EQ(SearchMateWithIncreasingDepth(setup.root, c.first, c.last, false), c.expected) << c.why;
        EXPECT_EQ(setup.context->m_nesting.DeepeningNesting(), 0) << c.why;
    }
}

// At the bound 6 a mate in two found by the quick test ends the deepening
// with 0: the answer "no escape" the verification search gives a mate in two
// at every bound, so callers read it as the mate it is, not as a search that
// found nothing.
TEST(MateInOneProbes, QuickMateInTwoAtBoundSixAnswersNoEscape)
{
    struct Case {
        const char* fen;
        int n;
        WORD first;
        WORD last;
        BYTE expected;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 5, 6, 6, VERIFY_NO_ESCAPE, "a mate in two, nine plies left: no escape"},
        {"8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 5, 6, 10, VERIFY_NO_ESCAPE, "the bounds above 6 are not needed"},
        {"8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 2, 6, 6, VERIFY_NO_ESCAPE, "three plies left: the test on the position itself"},
        {"8/8/8/8/8/k7/2q5/K7 w - - 0 1", 5, 6, 6, VERIFY_ESCAPE, "no mate in two: the search runs, Black escapes"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, c.n, 0)) << c.fen;
        EXPECT_EQ(SearchMateWithIncreasingDepth(setup.root, c.first, c.last, false), c.expected) << c.why;
        EXPECT_EQ(setup.context->m_nesting.DeepeningNesting(), 0) << c.why;
    }
}

} // namespace
