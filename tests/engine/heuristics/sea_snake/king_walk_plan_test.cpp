// The Sea snake king-square test, the route plan and the short searches of
// the king walk, on small positions whose answers are plain chess (counted
// by hand or checked with the brute-force mate search).
#include <gtest/gtest.h>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "board/square_geometry.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/sea_snake/king_walk_plan.h"
#include "engine/heuristics/sea_snake/sea_snake_sub_searches.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "sea_snake_setup.h"
#include "support/brute_force_mate.h"
#include "support/squares.h"

namespace {

using matesearch::TSearchSetup;

BYTE S(const char* name) { return static_cast<BYTE>(Sq(name)); }

void SetFields(TSearchSetup& setup, const char* field2, const char* field1, const char* approach, BYTE piece)
{
    TSeaSnakeDescriptor d = setup.context->m_seaSnakeState.SeaSnake();
    d.m_ucPendulumSquare2 = S(field2);
    d.m_ucPendulumSquare1 = S(field1);
    d.m_ucApproachSquare = S(approach);
    d.m_ucPendulumPiece = piece;
    setup.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
}

} // namespace

TEST(SeaSnakeKingWalk, BlackPawnsNotBlockedOnTheSecondRank)
{
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/p1p5/4K3 w - - 0 1", 2, "both squares in front are empty"},
        {"4k3/8/8/8/8/8/pp6/NB2K3 w - - 0 1", 2, "each blocked pawn can take the other white man"},
        {"4k3/8/8/8/8/8/p7/N3K3 w - - 0 1", 0, "the a-pawn is blocked and b1 is empty"},
        {"4k3/8/8/8/8/p7/8/4K3 w - - 0 1", 0, "the lowest pawn stands above the second rank"},
        {"4k3/8/8/8/8/8/1p5p/1N2K1N1 w - - 0 1", 1, "b2 blocked with nothing to take; h2 takes on g1"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 9));
        EXPECT_EQ(CountBlackPawnsNotBlockedOnSecondRank(setup.root), c.expected) << c.why;
    }
}

TEST(SeaSnakeKingWalk, KingSquareHoldingAWhiteManIsRefused)
{
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, "7k/8/8/8/3N4/8/8/K7 w - - 0 1", 9));
    SetFields(setup, "h7", "g8", "f6", BLACK_BISHOP);
    TSquareList24 work;
    EXPECT_FALSE(TestWhiteKingSquareForSeaSnake(setup.root, 3, 3, setup.context->m_seaSnakeState.SeaSnake(), work));
}

// Without a field set the plan is the parity of the pendulum man on field 1,
// the king's distance to the approach square and the plies left; with the
// king on the approach square and a black man on field 1 it is 0 and the
// next step is field 1.
TEST(SeaSnakeKingWalk, RoutePlanWithoutFieldSet)
{
    struct Case {
        const char* fen;
        int plies;
        int expected;
        BYTE step; // 255: not written
        const char* why;
    };
    const Case cases[] = {
        {"7k/6b1/5K2/8/8/8/8/8 w - - 0 1", 9, 0, 62, "king on the approach square, bishop on field 1"},
        {"7k/8/8/8/8/2K5/8/8 w - - 0 1", 9, 0, 255, "field 1 empty, distance 3, 9 plies: (0 + 3 + 9) mod 2"},
        {"7k/8/8/8/8/2K5/8/8 w - - 0 1", 11, 0, 255, "the same with 11 plies"},
        {"7k/8/8/8/3K4/8/8/8 w - - 0 1", 9, 1, 255, "field 1 empty, distance 2, 9 plies"},
        {"7k/6b1/8/8/3K4/8/8/8 w - - 0 1", 9, 0, 255, "bishop on field 1, distance 2, 9 plies"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, c.plies));
        // Field 2 h8 is the black king's square here; only field 1 and the
        // approach square matter to the plan.
        SetFields(setup, "h6", "g7", "f6", BLACK_BISHOP);
        BYTE push = 7;
        BYTE step = 255;
        EXPECT_EQ(PlanSeaSnakeKingRoute(setup.root, nullptr, NO_SQUARE, push, &step), c.expected) << c.why;
        EXPECT_EQ(step, c.step == 255 ? 255 : S("g7")) << c.why;
    }
}

TEST(SeaSnakeKingWalk, AllRepliesFailAfterPendulumMove)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", false, "stalemate"},
        {"k1Q5/8/1K6/8/8/8/8/8 b - - 0 1", true, "checkmate"},
        {"k7/8/1K6/8/8/8/8/2Q5 b - - 0 1", true, "Kb8, the only move, allows a mate in two"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 4));
        EXPECT_EQ(bruteforce::BlackLosesWithin(setup.root, 3), c.bExpected) << c.why << ": the truth of the position";
        EXPECT_EQ(DoAllBlackRepliesFailAfterPendulumMove(setup.root), c.bExpected) << c.why;
    }
}

// The mate search that follows one black man: a short mate is found; without
// one, a white move after which the tracked knight's only move lands on the
// partner square wins, and nothing wins without the partner square.
TEST(SeaSnakeKingWalk, MateSearchFollowingOneMan)
{
    struct Case {
        const char* fen;
        const char* tracked;
        const char* partner;
        int mateMoves; // the brute-force truth asked, 0 for none
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "", "", 1, true, "Qc8 mates"},
        {"7n/5p2/5P2/8/8/8/p1K4P/k7 w - - 0 1", "h8", "g6", 3, true, "after h3 Black can only play Ng6"},
        {"7n/5p2/5P2/8/8/8/p1K4P/k7 w - - 0 1", "h8", "", 3, false, "the same without the partner square"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5));
        const bool bMate = bruteforce::WhiteMatesIn(setup.root, c.mateMoves);
        EXPECT_EQ(bMate, c.mateMoves == 1) << c.why << ": the truth of the position";
        const int tracked = *c.tracked ? Sq(c.tracked) : NO_SQUARE;
        const int partner = *c.partner ? Sq(c.partner) : NO_SQUARE;
        EXPECT_EQ(SearchMateWithRepetitionCheck(setup.root, tracked, partner), c.bExpected) << c.why;
    }
}

// The second level of that search, bounded by its depth in plies: a mate
// within the depth, or a white move after which every reply either takes the
// tracked man onto the partner square or allows a mate in the plies left.
TEST(SeaSnakeKingWalk, SecondLevelOfTheSearchFollowingOneMan)
{
    struct Case {
        const char* fen;
        int depth;
        const char* tracked;
        const char* partner;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 1, "", "", true, "Qc8 mates within one ply"},
        {"7n/5p2/5P2/8/8/8/p1K4P/k7 w - - 0 1", 3, "h8", "g6", true, "after a quiet move Black can only play Ng6"},
        {"7n/5p2/5P2/8/8/8/p1K4P/k7 w - - 0 1", 3, "h8", "", false, "the same without the partner square"},
        {"7n/5p2/5P2/8/8/8/p1K4P/k7 w - - 0 1", 3, "h8", "f7", false, "Ng6 is no arrival on f7"},
        {"7n/5p2/5P2/8/8/8/p1K4P/k7 w - - 0 1", 1, "h8", "g6", false, "one ply: no mate in one, no reply to wait for"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5));
        EXPECT_FALSE(c.depth >= 3 && bruteforce::WhiteMatesIn(setup.root, 2)) << c.fen << ": no real mate in two";
        const int tracked = *c.tracked ? Sq(c.tracked) : NO_SQUARE;
        const int partner = *c.partner ? Sq(c.partner) : NO_SQUARE;
        EXPECT_EQ(SearchMateWithRepetitionCheckLevel2(setup.root, c.depth, tracked, partner), c.bExpected)
            << c.fen << ": " << c.why;
    }
}

// With a field set and no open black pawn near a watch square: a stored route
// whose length fits the parity gives its first step and plan 0; one that does
// not makes the king walk over the field set (plan 1, a step to a neighbour).
TEST(SeaSnakeKingWalk, RoutePlanWithFieldSet)
{
    struct Case {
        int routeLength;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {4, 0, "(0 + 3 + 9) is even: the stored first step"},
        {3, 1, "(0 + 2 + 9) is odd: a walk over the field set"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, "7k/8/8/8/8/8/8/K7 w - - 0 1", 9));
        SetFields(setup, "h6", "g7", "f6", BLACK_BISHOP);
        TKingFieldSet set;
        for (int sq = 0; sq < 64; ++sq)
            set.weights[sq] = KingDistance(sq, Sq("h8")) <= 1 || sq == Sq("g7") || sq == Sq("h6") ? 0 : 1;
        set.routeLengths[Sq("a1")] = static_cast<signed char>(c.routeLength);
        set.firstSteps[Sq("a1")] = static_cast<signed char>(Sq("b2"));
        BYTE push = 7;
        BYTE step = 255;
        EXPECT_EQ(PlanSeaSnakeKingRoute(setup.root, &set, NO_SQUARE, push, &step), c.expected) << c.why;
        EXPECT_EQ(push, 0) << c.why;
        if (c.expected == 0)
            EXPECT_EQ(step, S("b2")) << c.why;
        else
            EXPECT_TRUE(step < 64 && KingDistance(step, Sq("a1")) == 1) << c.why << ": " << int(step);
    }
}

// The plan that would walk over the field set returns 0 at once while a
// reorder or a stop is addressed to the branch or to all branches.
TEST(SeaSnakeKingWalk, RoutePlanEndsOnAStopOrAReorder)
{
    const struct {
        BYTE state;
        std::int16_t owner;
        int expected;
    } cases[] = {{SCHEDULER_REORDER, kAllBranches, 0}, {SCHEDULER_STOP, kAllBranches, 0},
                 {SCHEDULER_REORDER, 5, 1}};
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, "7k/8/8/8/8/8/8/K7 w - - 0 1", 9));
        SetFields(setup, "h6", "g7", "f6", BLACK_BISHOP);
        TKingFieldSet set;
        for (int sq = 0; sq < 64; ++sq)
            set.weights[sq] = KingDistance(sq, Sq("h8")) <= 1 || sq == Sq("g7") || sq == Sq("h6") ? 0 : 1;
        set.routeLengths[Sq("a1")] = 3;
        set.firstSteps[Sq("a1")] = static_cast<signed char>(Sq("b2"));
        setup.problem->Run().m_schedulerState.Set(c.state, c.owner);
        BYTE push = 7;
        BYTE step = 255;
        EXPECT_EQ(PlanSeaSnakeKingRoute(setup.root, &set, NO_SQUARE, push, &step), c.expected)
            << int(c.state) << " " << c.owner;
        setup.problem->Run().m_schedulerState.SetNormal();
    }
}
