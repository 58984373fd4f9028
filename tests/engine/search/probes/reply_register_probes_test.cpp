// The register probes of Black's replies: every reply a stored mate answers
// 1, one stored escape answers 0 at once, one reply the stores do not know
// answers 255; mate and stalemate on the board answer 1 and 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/legality.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/reply_register_probes.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

// Black to move with 4 plies left in a problem of 11 plies.
void SetUpBlack(TSearchSetup& setup, const std::string& fen)
{
    ASSERT_TRUE(setup.SetUp(fen, 6, 0)) << fen;
    setup.root.m_shPliesLeft = 4;
    setup.root.m_shPliesAtStart = 11;
    setup.problem->m_shPlies = setup.problem->m_shStartPlies = 11;
}

// Stores each legal reply's position: answers[i] 1 a mate within the plies,
// 0 no mate, 254 nothing stored.
void StoreReplies(TSearchSetup& setup, const std::vector<BYTE>& answers)
{
    TMove replies[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(setup.root, replies);
    ASSERT_EQ(count, answers.size());
    for (BYTE i = 0; i < count; ++i) {
        if (answers[i] == 254)
            continue;
        TChessboard* child = PrepareChildSlot(setup.root);
        ASSERT_NE(SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, replies[i], false)), BLACK_MOVE_REFUSED);
        setup.problem->GetTemporaryRegister()->Insert(3, *child, answers[i] == 1);
    }
}

TEST(ReplyRegisterProbes, AnswersFromTheStores)
{
    // Black: king a8 (only Kb8), pawn h7 (h6, h5).
    const std::string fen = "k7/7p/1K6/8/8/8/8/7R b - - 0 1";
    struct Case {
        std::vector<BYTE> stored;
        TSearchResult expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, SEARCH_MATE},
        {{1, 0, 1}, SEARCH_NO_MATE},
        {{1, 254, 1}, SEARCH_DOUBTFUL},
        {{254, 0, 254}, SEARCH_NO_MATE},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        SetUpBlack(setup, fen);
        StoreReplies(setup, c.stored);
        EXPECT_EQ(ProbeBlackRepliesInRegisters(setup.root), c.expected);
    }
}

TEST(ReplyRegisterProbes, MateAndStalemateOnTheBoard)
{
    TSearchSetup mated;
    SetUpBlack(mated, "R5k1/5ppp/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(ProbeBlackRepliesInRegisters(mated.root), SEARCH_MATE);
    TSearchSetup stalemated;
    SetUpBlack(stalemated, "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(ProbeBlackRepliesInRegisters(stalemated.root), SEARCH_NO_MATE);
}

} // namespace
