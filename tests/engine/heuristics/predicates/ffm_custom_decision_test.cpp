// The custom mode of the FindForcedMate passes: the edge rule and the rule of
// the black pawns on the brink of promotion. Answers are worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/ffm_custom_decision.h"

namespace {

struct TRoot : matesearch::TSearchSetup {
    TRoot(const std::string& fen, DWORD mask, BYTE relaxCount)
    {
        EXPECT_TRUE(SetUp(fen, 3, 1)) << fen;
        root.m_dwSpecialHeuristics = mask;
        root.m_dwHeurParams = ComputeHeurParams(root);
        context->m_forcedMateState.SetForcedMateRelaxations(relaxCount);
    }

    // Runs the decision; the position must come out unchanged.
    void Decide()
    {
        const TChessboard before = root;
        DecideFindForcedMateCustom(root);
        EXPECT_EQ(std::memcmp(&before, &root, sizeof before), 0);
    }
};

constexpr DWORD kPawnRule = SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLETPROMOTEDQUEENMOVE;

} // namespace

TEST(FfmCustomDecision, EdgeRule)
{
    // The black king on the edge, one white piece, the kings three steps apart.
    TRoot near("4k3/8/8/4K3/8/8/8/R7 w - - 0 1", SH_KEEPKINGONTHEEDGE, 2);
    near.Decide();
    EXPECT_EQ(near.context->m_forcedMateState.ForcedMateCustomMode(), 1);
    EXPECT_EQ(near.context->m_forcedMateState.ForcedMateCustomRelaxations(), 2);
    // Four steps apart: the edge rule does not fire, and the pawn rule's gate is shut.
    TRoot far("4k3/8/8/8/4K3/8/8/R7 w - - 0 1", SH_KEEPKINGONTHEEDGE, 2);
    far.Decide();
    EXPECT_EQ(far.context->m_forcedMateState.ForcedMateCustomMode(), 0);
    // A raise count of 3 or more stays as copied.
    TRoot many("4k3/8/8/4K3/8/8/ppp5/R7 w - - 0 1", SH_KEEPKINGONTHEEDGE | SH_DONTLETPROMOTEDQUEENMOVE, 4);
    many.context->m_choiceState.SetRootBlackMaterial(30);
    many.Decide();
    EXPECT_EQ(many.context->m_forcedMateState.ForcedMateCustomRelaxations(), 4);
    // Below 3 it is raised to 3 with promoted-piece heuristics, 25 of black material
    // and three black pawns on the second and third ranks.
    TRoot raised("4k3/8/8/4K3/8/8/ppp5/R7 w - - 0 1", SH_KEEPKINGONTHEEDGE | SH_DONTLETPROMOTEDQUEENMOVE, 1);
    raised.context->m_choiceState.SetRootBlackMaterial(30);
    raised.Decide();
    EXPECT_EQ(raised.context->m_forcedMateState.ForcedMateCustomRelaxations(), 3);
}

TEST(FfmCustomDecision, PawnRule)
{
    struct Case {
        const char* fen;
        BYTE expected;
        const char* why;
    };
    const Case cases[] = {
        // Three black pawns on the second rank, no white promotion, the a8 king with
        // one flight (b8), no white queen: custom mode.
        {"k7/pp6/8/8/8/8/ppp5/7K w - - 0 1", 1, "one flight, no queen"},
        // Only two pawns on the second rank: the rule never fires.
        {"k7/pp6/8/8/8/8/pp6/7K w - - 0 1", 0, "two pawns"},
        // The king has two flights (b8, b7): no custom mode.
        {"k7/p7/8/8/8/8/ppp5/7K w - - 0 1", 0, "two flights"},
        // A white queen nobody but (at most) the king attacks: no custom mode.
        {"k7/pp6/8/7Q/8/8/ppp5/7K w - - 0 1", 0, "a free queen"},
        // White promotes on h8 at once and safely: no custom mode.
        {"k7/pp5P/8/8/8/8/ppp5/7K w - - 0 1", 0, "a white promotion in reach"},
        // c7xd8 and e7xd8 back each other up only if fewer than two black men
        // attack d8 with both pawns off: the rook e8 and, through c7, the
        // bishop b6 do; c8 is the rook d8's. The king a8 has no flight (c7
        // covers b8): custom mode.
        {"k2rr3/ppP1P3/1b6/8/8/8/ppp5/7K w - - 0 1", 1, "the second pawn judged with the first lifted"},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen, kPawnRule, 2);
        r.Decide();
        EXPECT_EQ(r.context->m_forcedMateState.ForcedMateCustomMode(), c.expected) << c.fen << ": " << c.why;
    }
    // Without the queen-check heuristic the gate is shut.
    TRoot shut("k7/pp6/8/8/8/8/ppp5/7K w - - 0 1", SH_DONTLETPROMOTEDQUEENMOVE, 2);
    shut.Decide();
    EXPECT_EQ(shut.context->m_forcedMateState.ForcedMateCustomMode(), 0);
}
