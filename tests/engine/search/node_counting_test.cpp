#include <gtest/gtest.h>

#include "engine/search/nodes/black_node.h"
#include "support/mate_search_setup.h"
#include "engine/search/nodes/white_node.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

// While the defence analysis counts nodes, a white node answered by the
// temporary register counts what its search counted before, through the
// node-count cache, or is searched again when the cache has no count.
TEST(NodeCounting, ARegisterAnswerCountsTheNodesOfTheSearchItSpares)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const auto& row : rows) {
        matesearch::TSearchSetup setup;
        // Deep enough in a longer problem for the node's verdict to go to the register.
        ASSERT_TRUE(setup.SetUp(row.fen, 2, 0, 11)) << row.fen;
        TChessProblem& q = *setup.problem;
        modesetup::StartRecordInMode(q, {.m_bDefenceAnalysis = 1}, setup.context.get());
        TChessboard& root = setup.root;
        auto nodesOf = [&] {
            const std::uint64_t before = q.Run().m_counters.Nodes();
            EXPECT_EQ(FindWhiteMate(root, true), SEARCH_MATE) << row.fen;
            return q.Run().m_counters.Nodes() - before;
        };
        const std::uint64_t searched = nodesOf();
        ASSERT_GT(searched, 0u) << row.fen;
        // Without a count the register's answer is not taken: the node searches again.
        EXPECT_EQ(nodesOf(), searched) << row.fen;
        q.StoreNodeCountInCache(root, root.m_dwSpecialHeuristics, root.m_dwHeurParams, searched);
        const std::uint64_t measuringBefore = q.Run().m_counters.MeasuredNodes();
        EXPECT_EQ(nodesOf(), searched) << row.fen;
        EXPECT_EQ(q.Run().m_counters.MeasuredNodes(), measuringBefore) << row.fen; // the main search's lookup
        // The count comes from the cache, not from a new search.
        q.StoreNodeCountInCache(root, root.m_dwSpecialHeuristics, root.m_dwHeurParams, 12345);
        EXPECT_EQ(nodesOf(), 12345u) << row.fen;
        // Another configuration finds no count for the same squares.
        EXPECT_FALSE(q.FindNodeCountInCache(root, root.m_dwSpecialHeuristics ^ 0x10, root.m_dwHeurParams));
        if (++checked == 3)
            break;
    }
}
