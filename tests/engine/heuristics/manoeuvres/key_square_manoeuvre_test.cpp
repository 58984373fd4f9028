// The tracked-square manoeuvre nodes: no tracked square, no search; with the
// black king's square tracked, the fixture's short mates are found one level
// below their length; the position is left as it was. (A decisive check or a
// reply set that allows a quick mate or wins material counts as a win, so a
// positive answer is no bound on the length of the mate.)
#include <gtest/gtest.h>

#include "engine/heuristics/manoeuvres/key_square_manoeuvre.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

TEST(KeySquareManoeuvre, NoTrackedSquareNoSearch)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 3));
    root.board.m_pSearchContext->m_preEvaluationState.SetKeySquare(-1);
    EXPECT_FALSE(SearchKeySquareManoeuvre(root.board, 1));
    EXPECT_FALSE(SearchKeySquareManoeuvreWatched(root.board, 1));
    root.board.m_pSearchContext->m_preEvaluationState.SetKeySquare(63);
    EXPECT_TRUE(SearchKeySquareManoeuvre(root.board, 1));
    EXPECT_TRUE(SearchKeySquareManoeuvreWatched(root.board, 1));
}

TEST(KeySquareManoeuvre, FindsTheFixtureMatesAndLeavesThePosition)
{
    int found = 0;
    for (const auto& row : matesearch::LoadDirectMates()) {
        if (row.n > 3)
            continue;
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, static_cast<WORD>(2 * row.n - 1)));
        root.board.m_pSearchContext->m_preEvaluationState.SetKeySquare(static_cast<signed char>(root.board.BlackKingSquare()));
        const TPositionSnapshot before(root.board);
        found += SearchKeySquareManoeuvre(root.board, row.n - 1);
        EXPECT_TRUE(before.Matches(root.board)) << row.fen;
        (void)SearchKeySquareManoeuvreWatched(root.board, row.n - 1);
        EXPECT_TRUE(before.Matches(root.board)) << row.fen;
    }
    EXPECT_GT(found, 30);
}
