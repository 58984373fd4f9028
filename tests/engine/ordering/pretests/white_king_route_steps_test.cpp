// The white king's way to the black king: its next step with the promotion
// exception, squares and moves that open the way, a path avoiding barred
// squares and king steps over a map, on positions worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "board/square_lists.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "support/fen_position.h"
#include "support/position_snapshot.h"
#include "support/squares.h"
#include "support/mate_search_setup.h"

namespace {

// Only b2 leads from a1 to the black king on a3: a2 holds a white pawn. The
// rook h8 could come to h2 and watch b2, but it is the only guard of c8, the
// promotion square of the pawn c7 (the knight b4 shuts it off the b-file).
constexpr const char* kRookGuardsPromotion = "7r/2P5/8/8/1N6/k7/P7/K7 w - - 0 1";
constexpr const char* kRookWithoutPawn = "7r/8/8/8/1N6/k7/P7/K7 w - - 0 1";

} // namespace

TEST(WhiteKingRouteSteps, PlainStepIsTakenAsItIs)
{
    TFenPosition p("7k/8/8/8/8/8/8/K7 w - - 0 1", 8);
    const BYTE plain = GetWhiteKingRouteStepToBlackKing(*p);
    ASSERT_LT(plain, 64);
    EXPECT_EQ(GetWhiteKingStepTowardsBlackKing(*p), plain);
}

TEST(WhiteKingRouteSteps, SquareBlackCouldOnlyWatchByGivingUpAPromotionGuard)
{
    TFenPosition guarded(kRookGuardsPromotion);
    EXPECT_EQ(GetWhiteKingRouteStepToBlackKing(*guarded), kNoKingRoute) << "the plain route refuses b2";
    const TPositionSnapshot before(*guarded);
    EXPECT_EQ(GetWhiteKingStepTowardsBlackKing(*guarded), Sq("b2"));
    EXPECT_TRUE(before.Matches(*guarded));

    TFenPosition bare(kRookWithoutPawn);
    EXPECT_EQ(GetWhiteKingStepTowardsBlackKing(*bare), kNoKingRoute) << "no seventh-rank pawn: b2 is not usable";
}

TEST(WhiteKingRouteSteps, QueenManoeuvreSquaresAreNeverUsed)
{
    TFenPosition p("8/8/8/8/8/k7/P7/K7 w - - 0 1");
    EXPECT_EQ(GetWhiteKingStepTowardsBlackKing(*p), Sq("b2"));
    p->m_pSearchContext->m_preEvaluationState.BarWhiteKingSquare(static_cast<BYTE>(Sq("b2")));
    EXPECT_EQ(GetWhiteKingStepTowardsBlackKing(*p), kNoKingRoute);
}

TEST(WhiteKingRouteSteps, ClearingASquare)
{
    TFenPosition p("8/8/8/8/8/k7/P7/K7 w - - 0 1");
    const TPositionSnapshot before(*p);
    EXPECT_FALSE(IsSquareNextWhiteKingStepWhenCleared(*p, Sq("h5"))) << "h5 is not on the way";
    EXPECT_EQ(IsSquareNextWhiteKingStepWhenCleared(*p, Sq("b2")), GetWhiteKingStepTowardsBlackKing(*p) == Sq("b2"))
        << "an empty square: the step itself";
    // Without the pawn a2 the king may go either way; the answer names the step taken.
    const bool bA2 = IsSquareNextWhiteKingStepWhenCleared(*p, Sq("a2"));
    EXPECT_TRUE(before.Matches(*p));
    EXPECT_EQ(bA2, !IsSquareNextWhiteKingStepWhenCleared(*p, Sq("b2")) || bA2);
}

TEST(WhiteKingRouteSteps, MoveThatOpensTheWay)
{
    // The king a1 is shut in by the pawns a2, b2 and the bishop b1; the black king
    // stands on a4. b2-b3 opens a1-b2-a3; a bishop move opens a1-b1-c2-b3, but
    // not the step to c2, which stands on that way.
    TFenPosition p("8/8/8/8/k7/8/PP6/KB6 w - - 0 1", 3);
    ASSERT_EQ(GetWhiteKingStepTowardsBlackKing(*p), kNoKingRoute);
    const TPositionSnapshot before(*p);
    TMove out{};
    EXPECT_TRUE(FindPieceMoveOpeningWhiteKingRoute(*p, Sq("b2"), out));
    EXPECT_EQ(out.from, Sq("b2"));
    EXPECT_TRUE(FindPieceMoveOpeningWhiteKingRoute(*p, Sq("b1"), out));
    EXPECT_EQ(out.from, Sq("b1"));
    EXPECT_NE(out.to, Sq("c2"));
    EXPECT_TRUE(before.Matches(*p));

    // The knight b2 is pinned by the bishop c3: none of its moves is played
    // (the black king on a5, out of the knight's reach).
    TFenPosition pinned("8/8/8/k7/8/2b5/1N6/K7 w - - 0 1", 3);
    TMove untouched{};
    untouched.from = 63;
    EXPECT_FALSE(FindPieceMoveOpeningWhiteKingRoute(*pinned, Sq("b2"), untouched));
    EXPECT_EQ(untouched.from, 63) << "the move out is left as it was";
}

TEST(WhiteKingRouteSteps, PathAvoidingBarredSquares)
{
    TFenPosition p("7k/8/8/8/8/8/8/K7 w - - 0 1");
    BYTE route[64] = {};
    EXPECT_TRUE(FindWhiteKingPathAvoidingSquares(*p, Sq("a1"), Sq("e5"), route, nullptr));
    EXPECT_EQ(route[0], Sq("a1"));
    TSquareList65 ring;
    for (const char* s : {"a2", "b1", "b2"})
        ring.AddUnique(static_cast<BYTE>(Sq(s)));
    EXPECT_FALSE(FindWhiteKingPathAvoidingSquares(*p, Sq("a1"), Sq("e5"), nullptr, &ring)) << "every first step is barred";
    // With a2 and b1 barred the way over b2 stays.
    ring.Clear();
    for (const char* s : {"a2", "b1"})
        ring.AddUnique(static_cast<BYTE>(Sq(s)));
    EXPECT_TRUE(FindWhiteKingPathAvoidingSquares(*p, Sq("a1"), Sq("e5"), route, &ring));
    EXPECT_EQ(route[1], Sq("b2"));
}

TEST(WhiteKingRouteSteps, KingStepsOverAMap)
{
    const TFenPosition p("7k/8/8/8/8/8/8/K7 w - - 0 1");
    BYTE allowed[64];
    std::fill(std::begin(allowed), std::end(allowed), BYTE{1});
    EXPECT_EQ(CountWhiteKingStepsToSquare(*const_cast<TFenPosition&>(p), 0, 0, 7, 0, allowed), 7);
    EXPECT_EQ(CountWhiteKingStepsToSquare(*const_cast<TFenPosition&>(p), 0, 0, 0, 0, allowed), 0);
    // A wall on c1..c7: over c8, 7 steps there and 7 on to h1.
    for (int rank = 0; rank < 7; ++rank)
        allowed[MakeSquare(2, rank)] = 0;
    EXPECT_EQ(CountWhiteKingStepsToSquare(*const_cast<TFenPosition&>(p), 0, 0, 7, 0, allowed), 14);
    allowed[MakeSquare(2, 7)] = 0;
    EXPECT_EQ(CountWhiteKingStepsToSquare(*const_cast<TFenPosition&>(p), 0, 0, 7, 0, allowed), kNoKingRoute);
}
