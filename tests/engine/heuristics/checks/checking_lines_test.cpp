// Mates by checks with single replies: never a mate the fixture's independent
// solver rules out (no row has a shorter mate than its n), the position left
// as it was, and the hand cases of the budget and the queen-sacrifice rule.
#include <gtest/gtest.h>

#include "engine/heuristics/checks/checking_lines.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

using TSearch = bool (*)(TChessboard&, int);

} // namespace

TEST(CheckingLines, NeverClaimAMateShorterThanTheFixturesAndFindSome)
{
    int found[2] = {0, 0};
    for (const auto& row : matesearch::LoadDirectMates()) {
        const TSearch searches[2] = {SearchCheckingLineSimple, SearchCheckingLineWithSingleReplies};
        for (int k = 0; k < 2; ++k) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, static_cast<WORD>(2 * row.n - 1)));
            const TPositionSnapshot before(root.board);
            // No mate in n - 1 exists: a budget of n - 1 moves finds none.
            EXPECT_FALSE(searches[k](root.board, 2 * row.n - 3)) << row.fen << " search " << k;
            // The full budget may find the mate.
            found[k] += searches[k](root.board, 2 * row.n - 1);
            EXPECT_TRUE(before.Matches(root.board)) << row.fen;
        }
    }
    EXPECT_GT(found[0], 20);
    EXPECT_GT(found[1], 10);
    EXPECT_GE(found[0], found[1]);
}

TEST(CheckingLines, BudgetAndTheOnlyQueen)
{
    perft::TRoot root;
    // Mate in one (Qb8#: the king g6 guards g7 and h7): true whatever the budget.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 3));
    for (const int budget : {0, 1, 3}) {
        EXPECT_TRUE(SearchCheckingLineSimple(root.board, budget)) << budget;
        EXPECT_TRUE(SearchCheckingLineWithSingleReplies(root.board, budget)) << budget;
    }
    // Qg8+ Rxg8 Nf7#: the queen's check is followed only by the simple search;
    // the other search never follows a check by the only queen that Black can take.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "3r3k/6pp/7N/8/2Q5/8/8/K7 w - - 0 1", 3));
    EXPECT_TRUE(bruteforce::WhiteMatesIn(root.board, 2));
    EXPECT_TRUE(SearchCheckingLineSimple(root.board, 3));
    EXPECT_FALSE(SearchCheckingLineWithSingleReplies(root.board, 3));
    // A budget of one ply without a mate in one is false.
    EXPECT_FALSE(SearchCheckingLineSimple(root.board, 1));
}
