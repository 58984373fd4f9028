// Keys proved from the registers and the short mate tests, and the small node
// routines around them.
#include <gtest/gtest.h>

#include <cstring>

#include "board/position_flags.h"
#include "engine/search/probes/register_key_search.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"

using enum TSearchResult;

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// White: Ra1, Kg6; Black: Kh8. With Black to move Kg8 is forced and Ra8 mates.
const char* const kRookEnding = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";

void SetBlackToMove(TSearchSetup& setup, WORD plies, WORD pliesAtStart)
{
    setup.root.m_shPliesLeft = plies;
    setup.root.m_shPliesAtStart = pliesAtStart;
}

TEST(RegisterKeySearch, EveryReplyJudgedByShortMatesOrStalemate)
{
    struct Case {
        const char* fen;
        BYTE answer;
        const char* why;
    } cases[] = {
        {kRookEnding, REGISTERS_EVERY_REPLY_MATED, "Kg8 is met by Ra8#"},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", REGISTERS_EVERY_REPLY_MATED, "checkmate"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", REGISTERS_SOME_REPLY_ESCAPES, "stalemate"},
        {"rnb4k/8/8/8/8/8/8/1Q5K b - - 0 1", REGISTERS_UNDECIDED, "a reply the short tests do not prove, none known to escape"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1));
        SetBlackToMove(setup, 4, 4);
        EXPECT_EQ(IsMateAfterEveryBlackReplyByRegisters(setup.root, 0), c.answer) << c.why;
    }
}

TEST(RegisterKeySearch, StoredNoMateOfOneReplyMeansSomeReplyEscapes)
{
    TSearchSetup plain;
    ASSERT_TRUE(plain.SetUp(kRookEnding, 2, 1));
    SetBlackToMove(plain, 6, 11);
    EXPECT_EQ(IsMateAfterEveryBlackReplyByRegisters(plain.root, 0), REGISTERS_EVERY_REPLY_MATED);
    // The register (wrongly, for the test's sake) says the position after Kg8
    // has no mate within 5 plies: the register's word counts over the short tests.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kRookEnding, 2, 1));
    SetBlackToMove(setup, 6, 11);
    TSearchSetup reply;
    ASSERT_TRUE(reply.SetUp("6k1/8/6K1/8/8/8/8/R7 w - - 0 1", 3, 1, 11));
    setup.problem->GetTemporaryRegister()->Insert(5, reply.root, false);
    EXPECT_EQ(IsMateAfterEveryBlackReplyByRegisters(setup.root, 0), REGISTERS_SOME_REPLY_ESCAPES);
}

TEST(RegisterKeySearch, KeyMoveLookupNeedsALongProblem)
{
    TSearchSetup shortProblem;
    ASSERT_TRUE(shortProblem.SetUp(kRookEnding, 3, 1)); // 5 plies at the start
    TMove key;
    key.from = 1;
    key.to = 2;
    FindKeyMoveByRegisterLookup(shortProblem.root, key);
    EXPECT_EQ(key.from, 0);
    EXPECT_EQ(key.to, 0);

    // Inside a longer problem the first move proved wins: 1.Ra2 (the rook's
    // first move) Kg8 2.Ra8#.
    TSearchSetup deep;
    ASSERT_TRUE(deep.SetUp(kRookEnding, 3, 1, 11));
    FindKeyMoveByRegisterLookup(deep.root, key);
    EXPECT_EQ(MoveCoordinates(key), "a1a2");
}

TEST(RegisterKeySearch, KingOnEdgeSearchRestoresTheHeuristics)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kRookEnding, 1, 1));
    setup.context->m_heuristicParams.SetEdgeStrict(0);
    const DWORD params = setup.root.m_dwHeurParams;
    EXPECT_EQ(FindWhiteMateWithKingOnEdge(setup.root), SEARCH_MATE);
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(setup.root.m_dwHeurParams, params);
    EXPECT_EQ(setup.context->m_heuristicParams.EdgeStrict(), 0);
}

TEST(RegisterKeySearch, DummyBishopTestLeavesThePositionAsItFoundIt)
{
    for (BYTE restriction : {1, 2}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(kRookEnding, 2, 1));
        SetOneColourMode(setup.root, restriction);
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        const TChessboard before = setup.root;
        IsMateWithDummyBlackBishopAnywhere(setup.root);
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << int(restriction);
    }
}

TEST(RegisterKeySearch, RememberedMovesThatAreLegalGoFirst)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kRookEnding, 2, 1));
    TMove list[kMaxMoves];
    list[0].from = 0; // a1a8, already listed
    list[0].to = 56;
    std::set<TMove, TMoveIdentityLess> remembered;
    TMove listed = list[0];
    TMove kingStep; // g6f6, legal
    kingStep.from = 46;
    kingStep.to = 45;
    TMove illegal; // g6g7, next to the black king
    illegal.from = 46;
    illegal.to = 54;
    remembered.insert(listed);
    remembered.insert(kingStep);
    remembered.insert(illegal);
    const BYTE count = PrependSeaSnakeSecondMoves(setup.root, list, 1, kMaxMoves, remembered);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(MoveCoordinates(list[0]), "g6f6");
    EXPECT_EQ(MoveCoordinates(list[1]), "a1a8");
    // A full list takes nothing more.
    EXPECT_EQ(PrependSeaSnakeSecondMoves(setup.root, list, 1, 1, remembered), 1);
    EXPECT_EQ(PrependSeaSnakeSecondMoves(setup.root, list, 1, kMaxMoves, {}), 1);
}

} // namespace
