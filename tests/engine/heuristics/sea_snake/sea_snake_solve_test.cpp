// The Sea snake positions of bench/seasnake.tsv: the detection of the
// automatic choice recognises each, the exact search without heuristics
// finds the file's keys, and a solve with fifteen threads under the
// automatically chosen heuristics finds the same keys.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/search/search_context.h"
#include "sea_snake_setup.h"
#include "support/sanitizer_build.h"
#include "support/threaded_solve.h"

namespace {

std::vector<matesearch::TDirectMate> SeaSnakeRows()
{
    return matesearch::LoadDirectMatesFrom(std::string(TQ_SOURCE_DIR) + "/bench/seasnake.tsv");
}

} // namespace

TEST(SeaSnakeSolve, TheBenchPositionsAreRecognisedAndTheirKeysAreExact)
{
    const auto rows = SeaSnakeRows();
    // With no rows the loop below would check nothing and pass, hence the lower bound on the
    // count.
    ASSERT_GE(rows.size(), 4u);
    for (const auto& row : rows) {
        matesearch::TSearchSetup detection;
        // A mate in n moves takes 2n - 1 plies, since White makes the first and the last move: n =
        // 9 gives 17. The number is odd, so SetUp does not round it up.
        ASSERT_TRUE(seasnake::SetUp(detection, row.fen, 2 * row.n - 1)) << row.fen;
        detection.root.m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK;
        detection.root.m_dwHeurParams = ComputeHeurParams(detection.root);
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(detection.root, moves);
        EXPECT_TRUE(DetectSeaSnake(detection.root, count, moves)) << row.fen;

        // The exact search gets its own setup, apart from the mask and parameters written into the
        // detection root.
        matesearch::TSearchSetup exact;
        ASSERT_TRUE(exact.SetUp(row.fen, row.n, 1)) << row.fen;
        EXPECT_EQ(exact.KeysFound(), row.keys) << row.fen << ": the search without heuristics";
    }
}

TEST(SeaSnakeSolve, FifteenThreadsWithHeuristicsFindTheExactKeys)
{
    for (const auto& row : SeaSnakeRows()) {
        TChessProblem problem;
        ASSERT_TRUE(threadedsolve::SetUpThreadedProblem(problem, row.fen, row.n, 15, 6, 2, 1)) << row.fen;
        // The time limit is scaled for sanitizer builds, and a solve that does not end within it
        // returns no value instead of keys.
        const auto keys = threadedsolve::SolveWithin(problem, sanitizerbuild::Scaled(std::chrono::seconds(120)));
        ASSERT_TRUE(keys.has_value()) << row.fen << ": the solve did not end";
        EXPECT_EQ(*keys, row.keys) << row.fen;
        // Equal keys alone would not show that the Sea snake heuristics took part, so the solve
        // must also have left first moves recorded for them.
        EXPECT_FALSE(problem.SeaSnakeFirstMoves().empty()) << row.fen << ": the solve did not take it for a Sea snake";
    }
}
