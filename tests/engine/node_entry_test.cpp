// A search node without its context, or with more plies than the context's
// ply stack holds, is a fault of its caller: the node answers doubtful, never
// "no mate"; the checked builds stop on it.
#include <gtest/gtest.h>

#include "engine/search/black_node.h"
#include "engine/search/node_entry.h"
#include "engine/search/white_node.h"
#include "platform/invariant_check.h"
#include "support/mate_search_setup.h"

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
