// The edge-net search: can White keep the black king on the edge with a couple
// of checks? Every position's answer is reasoned out beside it (which king
// steps leave the edge, which squares the white men cover).
#include <gtest/gtest.h>

#include <cstring>

#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "engine/ordering/preevaluation/edge_net_search.h"

namespace {

// A root read from FEN, 9 plies deep for White to move.
bool SetUpFen(perft::TRoot& root, const char* fen, WORD plies = 9) { return matesearch::SetUpFen(root, fen, plies); }

} // namespace

TEST(EdgeNetSearch, WhiteToMoveWithTheKingOnTheEdgeAnswersAtOnce)
{
    struct TCase {
        const char* fen;
        bool bNear;
        bool expected;
    };
    // White has no check at all in any of these (a lone king), so a true answer
    // can only come from the king already standing on the edge.
    const TCase cases[] = {
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", false, true},   // e8 on the edge
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", true, false},   // kings seven steps apart
        {"4k3/8/4K3/8/8/8/8/8 w - - 0 1", true, true},   // e8 and e6: two steps
        {"8/8/3k4/8/8/8/8/K7 w - - 0 1", false, false},  // d6 is off the edge
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(CanWhiteKeepKingOnEdge(root.board, 2, c.bNear), c.expected) << c.fen << " near " << c.bNear;
    }
}

TEST(EdgeNetSearch, MateHoldsTheNetAndStalemateLosesIt)
{
    struct TCase {
        const char* fen;
        bool expected;
    };
    const TCase cases[] = {
        // Rh8+ mates: a7 and b7 are Kb6's, b8 the rook's and the king's.
        {"k6R/8/1K6/8/8/8/8/8 b - - 0 1", true},
        // Kh8 not in check: g8 and g7 are Kf7's, h7 the g6 pawn's; no move at all.
        {"7k/5K2/6P1/8/8/8/8/8 b - - 0 1", false},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(DoesCheckKeepKingOnEdge(root.board, 1, false), c.expected) << c.fen;
    }
}

// With no ply left no reply can be tried: a mate still holds the net, a
// stalemate and a check with an escape do not.
TEST(EdgeNetSearch, WithNoPlyLeftOnlyAMateHoldsTheNet)
{
    const struct {
        const char* fen;
        bool expected;
    } cases[] = {
        {"k6R/8/1K6/8/8/8/8/8 b - - 0 1", true},
        {"7k/5K2/6P1/8/8/8/8/8 b - - 0 1", false},
        {"k6R/8/8/8/8/8/8/K7 b - - 0 1", false}, // Kb7 escapes
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        root.board.m_shPliesLeft = 0;
        EXPECT_EQ(DoesCheckKeepKingOnEdge(root.board, 1, false), c.expected) << c.fen;
    }
}

TEST(EdgeNetSearch, WithTheNearFlagAKingStepAlongTheEdgeAwayFromWhitesKingEscapes)
{
    // Rf1+ against Kf8, Kd6 and a black pawn g7. Black's replies: Ke8 (two steps
    // from d6) and Kg8 (three steps from d6); e7 is Kd6's, f7 the rook's, g7
    // the pawn's, and a pawn move leaves the check. Without the near flag every
    // reply stays on the edge. With it Kg8 escapes, and after it White has no
    // mate in one (Rf8+ is taken by the king), no pawn and no queen.
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "5k2/6p1/3K4/8/8/8/8/5R2 b - - 0 1"));
    EXPECT_TRUE(DoesCheckKeepKingOnEdge(root.board, 1, false));
    EXPECT_FALSE(DoesCheckKeepKingOnEdge(root.board, 1, true));
}

TEST(EdgeNetSearch, BlackKingStepsOffTheEdgeMustBeDrivenBack)
{
    struct TCase {
        const char* fen;
        bool expected;
    };
    const TCase cases[] = {
        // Ke8 may step to d7, e7 or f7. Ra6 holds the sixth rank, so after any
        // of them Rb7+ leaves the king only squares on the eighth rank.
        {"4k3/8/R7/8/8/8/8/1R5K b - - 0 1", true},
        // Without Ra6 the king escapes to the sixth rank after any rook check
        // along the seventh, and a lone rook far from its king neither mates
        // nor wins anything: Ke7 breaks the net.
        {"4k3/8/8/8/8/8/8/1R5K b - - 0 1", false},
        // Kh8: the only square off the edge, g7, is Kf6's, so no step is looked at.
        {"7k/8/5K2/8/8/8/8/8 b - - 0 1", true},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(CanWhiteKeepKingOnEdge(root.board, 2, false), c.expected) << c.fen;
    }
}

TEST(EdgeNetSearch, WinningAFigureWithTheQueenSafeHoldsTheNet)
{
    // Kd5 is off the edge; Qxa1 wins the rook with the queen four steps from
    // the king and nothing black attacking a1.
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "7K/Q7/8/3k4/8/8/8/r7 w - - 0 1"));
    EXPECT_TRUE(CanWhiteKeepKingOnEdge(root.board, 2, false));
}

TEST(EdgeNetSearch, LeavesThePositionAndThePathAboveItUnchanged)
{
    int asked = 0;
    positionwalk::Walk(600, 29u, [&](TChessboard& b) {
        if (b.BlackKingSquare() < 0 || b.m_shPliesLeft < 2)
            return;
        const TChessboard before = b;
        const auto path = positionwalk::PathSlots(b);
        if (b.IsWhiteToMove() || b.m_chBlackKingChecker == NO_CHECKER)
            CanWhiteKeepKingOnEdge(b, 2, KingsDistance(b) == 2);
        else
            DoesCheckKeepKingOnEdge(b, 2, false);
        ++asked;
        EXPECT_TRUE(positionwalk::SameRecord(before, b));
        EXPECT_TRUE(positionwalk::SamePath(b, path));
    });
    EXPECT_GT(asked, 300);
}
