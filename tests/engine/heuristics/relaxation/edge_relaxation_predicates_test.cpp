// The edge tests of the relaxation: the corner zone counted as edge, the
// surrounded king as the edge's successor, the switch to the extended edge
// and the lone-queen setting.
#include <gtest/gtest.h>

#include <cstring>

#include "board/special_heuristics.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/relaxation/edge_relaxation_predicates.h"

namespace {

struct TEdgeTest {
    matesearch::TSearchSetup setup;
    explicit TEdgeTest(const std::string& fen) { EXPECT_TRUE(setup.SetUp(fen, 8, 1)); }
    TChessboard& R() { return setup.root; }
};

TEST(EdgeRelaxationTests, CornerZoneNeedsAKingOffTheCentreLines)
{
    // g4 lies on rank 4 and e8 on file e: neither asks for the corner zone.
    for (const char* fen : {"8/8/8/8/6k1/8/8/K7 w - - 0 1", "4k3/8/8/8/8/8/8/K7 w - - 0 1"}) {
        TEdgeTest t(fen);
        EXPECT_FALSE(TrySetEdgeInclCorner(t.R())) << fen;
        EXPECT_EQ(t.setup.context->m_heuristicParams.EdgeCornerIncluded(), 0) << fen;
    }
}

// Only a plain black pawn blocked from below closes its square: on e6 it does
// (f5 and e5 are closed by the pawns on g4 and d4), marked it does not.
TEST(EdgeRelaxationTests, AMarkedBlackPawnDoesNotCloseTheCornerZone)
{
    TEdgeTest plain("7k/8/4p3/4P3/3P2P1/8/8/K7 w - - 0 1");
    EXPECT_TRUE(TrySetEdgeInclCorner(plain.R()));
    TEdgeTest marked("7k/8/4p3/4P3/3P2P1/8/8/K7 w - - 0 1");
    marked.R().m_aBoard[Sq("e6")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    EXPECT_FALSE(TrySetEdgeInclCorner(marked.R()));
    EXPECT_EQ(marked.setup.context->m_heuristicParams.EdgeCornerIncluded(), 0);
}

TEST(EdgeRelaxationTests, CornerZoneIsSealedByThreeClosedSquares)
{
    // King h8: e6, f5 and e5 stand between its quadrant and the centre.
    TEdgeTest open("7k/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_FALSE(TrySetEdgeInclCorner(open.R()));
    // Black men on e6, f5 and e5, each taken by a white pawn (d5, e4 and d4).
    TEdgeTest sealed("7k/8/4n3/3Ppp2/3PP3/8/8/K7 w - - 0 1");
    EXPECT_TRUE(TrySetEdgeInclCorner(sealed.R()));
    EXPECT_EQ(sealed.setup.context->m_heuristicParams.EdgeCornerIncluded(), 1);
    // A black pawn on e5 blocked by a white pawn below it, no white man
    // diagonally below and no black man beside it, closes e5 (no white pawn
    // can take there); the king on g5 (rank 5) is not excluded and looks at
    // the same three squares. A black man beside the pawn opens e5 again.
    TEdgeTest blocked("8/8/4n3/3Pp1k1/4P3/8/8/K7 w - - 0 1");
    EXPECT_TRUE(TrySetEdgeInclCorner(blocked.R()));
    TEdgeTest beside("8/8/4n3/3Ppbk1/4P3/8/8/K7 w - - 0 1");
    const TChessboard before = beside.R();
    EXPECT_FALSE(TrySetEdgeInclCorner(beside.R()));
    EXPECT_EQ(beside.setup.context->m_heuristicParams.EdgeCornerIncluded(), 0);
    EXPECT_EQ(std::memcmp(&before, &beside.R(), sizeof before), 0);
}

TEST(EdgeRelaxationTests, SurroundedKingIsNoSuccessorWhenTwoHeavyPiecesOutweighBlack)
{
    // White queen and rook against a black queen, the black king on the edge
    // with its flight squares taken.
    TEdgeTest t("6k1/8/6K1/8/8/8/q7/4Q2R w - - 0 1");
    EXPECT_FALSE(SuitsAssertBlackKingSurrounded(t.R()));
}

TEST(EdgeRelaxationTests, ExtendedEdgeForAQueenAgainstPawnsInTheCorner)
{
    TEdgeTest t("7k/6pp/8/8/8/8/8/K2Q4 w - - 0 1");
    EXPECT_TRUE(ShouldSwitchToExtEdge(t.R()));
}

TEST(EdgeRelaxationTests, LoneQueenSettingNeedsTheQueenAloneAndTheEdge)
{
    TEdgeTest alone("7k/8/5K2/8/8/8/8/Q7 w - - 0 1");
    alone.setup.context->m_immobilityState.SetImmobileFigureCount(0);
    EXPECT_TRUE(IsLoneQueenEdgeSettingIntact(alone.R()));
    TEdgeTest second("7k/8/5K2/8/8/8/8/Q6N w - - 0 1");
    second.setup.context->m_immobilityState.SetImmobileFigureCount(0);
    EXPECT_FALSE(IsLoneQueenEdgeSettingIntact(second.R()));
    TEdgeTest centre("8/8/5K2/3k4/8/8/8/Q7 w - - 0 1");
    centre.setup.context->m_immobilityState.SetImmobileFigureCount(0);
    EXPECT_FALSE(IsLoneQueenEdgeSettingIntact(centre.R()));
}

// Black's figures must be exactly those the root's immobility search met
// shut in: the h8 rook behind its pawns counts when the search met one figure.
TEST(EdgeRelaxationTests, LoneQueenSettingCountsTheFiguresTheRootFoundImmobile)
{
    const struct {
        BYTE immobile;
        bool bIntact;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        TEdgeTest t("6rk/6pp/8/8/8/5K2/8/Q7 w - - 0 1");
        t.setup.context->m_immobilityState.SetImmobileFigureCount(c.immobile);
        EXPECT_EQ(IsLoneQueenEdgeSettingIntact(t.R()), c.bIntact) << int(c.immobile);
    }
}

} // namespace
