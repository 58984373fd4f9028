// A search node without its context, or with more plies than the context's
// ply stack holds, is a fault of its caller: the node answers doubtful, never
// "no mate"; the checked builds stop on it.
#include <gtest/gtest.h>

#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/node_entry.h"
#include "engine/search/nodes/white_node.h"
#include "platform/invariant_check.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

struct TEntryCase {
    const char* fen;
    WORD plies;
    bool bDropContext;
    const char* why;
};

TSearchResult SearchNode(TChessboard& node) { return node.IsWhiteToMove() ? FindWhiteMate(node) : FindBlackDefence(node); }

} // namespace

TEST(NodeEntry, ANodeOutsideItsRecordsIsDoubtfulNeverNoMate)
{
    const TEntryCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, true, "white node without its context (Ra8 mates)"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", TSearchContextBlock::kPlies + 1, false, "white node past the ply stack"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 2, true, "black node without its context"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", TSearchContextBlock::kPlies, false, "black node past the ply stack"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TEntryCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies)) << c.why;
        TChessboard& node = root.board;
        if (c.bDropContext)
            node.m_pSearchContext = nullptr;
        if constexpr (platform::kInvariantsChecked)
            EXPECT_DEATH(SearchNode(node), "invariant broken") << c.why;
        else
            EXPECT_EQ(SearchNode(node), SEARCH_DOUBTFUL) << c.why;
    }
}

TEST(NodeEntry, ANodeWithinItsRecordsIsSearched)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1));
    EXPECT_TRUE(IsNodeWithinContext(root.board));
    EXPECT_EQ(FindWhiteMate(root.board), SEARCH_MATE);
    // No plies left: White cannot mate, and that is an answer, not a fault.
    root.board.m_shPliesLeft = 0;
    EXPECT_EQ(FindWhiteMate(root.board), SEARCH_NO_MATE);
}

// The side to move follows from the parity of the plies left: a white node
// asked on Black's turn, or a black node on White's, is its caller's fault.
TEST(NodeEntry, ANodeWithTheOtherSideToMoveIsAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    perft::TRoot white;
    ASSERT_TRUE(matesearch::SetUpWithPlies(white, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1));
    white.board.m_shPliesLeft = 2;
    EXPECT_DEATH(FindWhiteMate(white.board), "invariant broken");
    perft::TRoot black;
    ASSERT_TRUE(matesearch::SetUpWithPlies(black, "6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 2));
    black.board.m_shPliesLeft = 3;
    EXPECT_DEATH(FindBlackDefence(black.board), "invariant broken");
}

// A ply-stack slot outside the stack, or a child slot asked of a position
// without a context, is a fault of the caller: the checked builds stop on it.
TEST(NodeEntry, APlySlotOutsideTheStackIsAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3));
    TSearchContext& context = *root.board.m_pSearchContext;
    EXPECT_DEATH(context.PlySlot(TSearchContext::kPlyStackSize), "invariant broken");
    EXPECT_DEATH(context.PlySlot(-1), "invariant broken");
    TChessboard detached = root.board;
    detached.m_pSearchContext = nullptr;
    EXPECT_DEATH(PrepareChildSlot(detached), "invariant broken");
}

// A node searched on a context bound to another problem's solving record
// would count, poll and read its modes in the wrong record: its caller's
// fault, which the checked builds stop on at node entry.
TEST(NodeEntry, ANodeOnAContextBoundToAnotherProblemIsAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TChessProblem other;
    perft::TRoot white;
    ASSERT_TRUE(matesearch::SetUpWithPlies(white, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1));
    ASSERT_NE(white.board.m_pProblem, &other);
    white.board.m_pSearchContext->BindRun(&other);
    EXPECT_DEATH(FindWhiteMate(white.board), "invariant broken");
    perft::TRoot black;
    ASSERT_TRUE(matesearch::SetUpWithPlies(black, "6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 2));
    black.board.m_pSearchContext->BindRun(&other);
    EXPECT_DEATH(FindBlackDefence(black.board), "invariant broken");
}
