// A first-move worker whose analysis decides nothing once no relaxation step
// is left (pass mode 2): the move stays undecided in the first-move table,
// never "no mate", and is not dealt again. The worker runs on the test's
// thread over a table of every legal first move; its position carries the
// zugzwang heuristic with an empty position map, which sets every first move
// aside without a search. The key moves come from the brute-force minimax.
#include <gtest/gtest.h>

#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

struct TTable {
    TMultithreadedChessboard main{1, 1};
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;

    explicit TTable(TSearchSetup& setup)
    {
        static_cast<TChessboard&>(main) = setup.root;
        main.m_pSearchContext = setup.context.get();
        main.m_pProblem = setup.problem.get();
        count = GenerateLegalWhiteMoves(setup.root, moves);
        for (BYTE i = 0; i < count; ++i) {
            main.m_vFirstMoves.PushBackUnlessPresent(moves[i]);
            main.m_vFirstMoveResults.push_back(ResultCode(SEARCH_UNDECIDED));
            main.m_vFirstMoveWorkers.push_back(0);
            main.m_vFirstMoveTries.push_back(0);
        }
        main.m_nFirstMoveCount = main.m_vFirstMoves.size();
    }
};

TEST(FirstMoveWorkerUndecided, AMoveSetAsideWithoutRelaxationLeftStaysUndecided)
{
    const matesearch::TDirectMate row = matesearch::LoadDirectMates(2).front();
    {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, 1));
        TTable table(setup);
        ASSERT_GT(table.count, 1);
        TFirstMoveThreadData worker(table.main);
        worker.m_pMainBoard = &table.main;
        worker.m_nThread = 0;
        TChessboard& R = *worker.m_pBoard;
        R.m_pProblem = setup.problem.get();
        R.m_byPassMode = 2;
        R.m_dwSpecialHeuristics = SH_ZUGZWANG;
        R.m_dwHeurParams = ComputeHeurParams(R);
        TSearchContext& X = *R.m_pSearchContext;
        X.m_placement.SetBranchId(0);
        X.m_solveFlags.SetAllowSecondPass(1);
        X.m_plyMoves.ListMoves(R.m_shPliesLeft, table.moves, table.count);

        EXPECT_FALSE(FirstMoveWorker(&worker)) << "no move was searched";
        int keys = 0;
        for (std::size_t k = 0; k < table.main.m_vFirstMoves.size(); ++k) {
            const TMove& m = table.main.m_vFirstMoves[k];
            const bool bKey = bruteforce::CountRepliesEscapingMate(setup.root, m, row.n - 1) == 0;
            keys += bKey ? 1 : 0;
            const TSearchResult result = AsSearchResult(table.main.m_vFirstMoveResults[k]);
            EXPECT_NE(result, SEARCH_NO_MATE) << MoveCoordinates(m) << (bKey ? " (a key)" : "")
                                              << " recorded as no mate without a search";
            EXPECT_FALSE(IsDecidedResult(result)) << MoveCoordinates(m);
            EXPECT_EQ(table.main.m_vFirstMoveWorkers[k], 0) << MoveCoordinates(m);
        }
        EXPECT_GT(keys, 0) << row.fen;
    }
}

} // namespace
