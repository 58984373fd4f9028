// Multithreading levels: the dealing of moves to workers, the folding of
// their answers, a level that cannot start its workers, a level that answers
// as the node searching alone, nested levels ending within a limit, a stop
// that leaves no worker running, and the fixture's keys through the engine
// entry with one, two and three levels and the scheduler on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "board/move_list.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/scheduler_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/sanitizer_build.h"
#include "support/threaded_solve.h"
#include "engine/search/nodes/white_node.h"
#include "engine/runner/engine_entry.h"
#include "engine/forcedmate/branch_ids.h"
#include "problems/scheduler_state.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::SetUpProblemForEngineEntry;
using matesearch::TSearchSetup;
using sanitizerbuild::Scaled;
using threadedsolve::SetUpThreadedProblem;
using threadedsolve::SolveWithin;

TMove MoveNumbered(int i)
{
    TMove m{};
    m.from = static_cast<BYTE>(i);
    m.to = static_cast<BYTE>(i + 1);
    return m;
}

TEST(MultithreadingLevel, TenMovesOverFourWorkersAreDealtInTurn)
{
    TMove moves[10];
    for (int i = 0; i < 10; ++i)
        moves[i] = MoveNumbered(i);
    TMove table[12] = {};
    BYTE counts[4] = {};
    const int z = DealMovesToColumns(moves, 10, 4, table, counts);
    ASSERT_EQ(z, 3);
    const std::vector<std::vector<int>> expected = {{0, 4, 8}, {1, 5, 9}, {2, 6}, {3, 7}};
    for (int j = 0; j < 4; ++j) {
        ASSERT_EQ(counts[j], expected[j].size()) << "column " << j;
        for (std::size_t k = 0; k < expected[j].size(); ++k)
            EXPECT_EQ(table[j * z + k].from, expected[j][k]) << "column " << j << " place " << k;
    }
}

TEST(MultithreadingLevel, WorkerAnswersFoldAsSignedBytes)
{
    struct Case {
        std::vector<TSearchResult> answers;
        TSearchResult folded;
    };
    const Case cases[] = {
        {{SEARCH_NO_MATE, SEARCH_DOUBTFUL, SEARCH_REPETITION}, SEARCH_REPETITION},
        {{SEARCH_NO_MATE, SEARCH_NO_MATE}, SEARCH_NO_MATE},
        {{SEARCH_DOUBTFUL, SEARCH_NO_MATE}, SEARCH_DOUBTFUL},
        {{SEARCH_UNDECIDED, SEARCH_DOUBTFUL, SEARCH_NO_MATE}, SEARCH_UNDECIDED},
        {{SEARCH_FORCING_DEPTH_END, SEARCH_REPETITION}, SEARCH_FORCING_DEPTH_END},
    };
    for (const Case& c : cases) {
        TSearchResult r = SEARCH_NO_MATE;
        for (TSearchResult v : c.answers)
            r = FoldLevelResult(r, v);
        EXPECT_EQ(r, c.folded);
    }
}

TEST(MultithreadingLevel, WorkerCountFollowsMovesCapSavedCountAndTheLimit)
{
    EXPECT_EQ(CountLevelWorkers(10, 1, 0), 1);
    EXPECT_EQ(CountLevelWorkers(10, 0, 0), 1);
    EXPECT_EQ(CountLevelWorkers(10, 4, 0), 4);
    EXPECT_EQ(CountLevelWorkers(3, 4, 0), 3);
    EXPECT_EQ(CountLevelWorkers(10, 8, 3), 3);
    EXPECT_EQ(CountLevelWorkers(10, 8, 1), 8);
    EXPECT_EQ(CountLevelWorkers(200, 255, 0), kMaxLevelWorkers);
}

// A node of the fixture row placed in its context's ply stack, as its parent
// would have made it, with the level's thread cap.
struct TLevelNode {
    TSearchSetup setup;
    TChessboard* node = nullptr;
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;

    bool SetUp(const std::string& fen, int n, int cap, int pliesAtStart = 0)
    {
        if (!setup.SetUp(fen, n, 2, pliesAtStart != 0 ? pliesAtStart : 2 * n + 9))
            return false;
        TSearchContext& X = *setup.context;
        const WORD p = setup.root.m_shPliesLeft;
        node = &X.m_stacks.WritablePlyStack()[p + 1];
        *node = setup.root;
        node->m_pSearchContext = &X;
        node->m_pParent = nullptr;
        X.m_levelWorker.SetThreadCap(static_cast<BYTE>(cap));
        count = GenerateLegalWhiteMoves(*node, moves);
        return true;
    }

    // The fixture's first #2 row, with at least as many legal moves as the cap.
    bool SetUpFirstTwoMover(int cap)
    {
        const auto rows = LoadDirectMates(2);
        return !rows.empty() && SetUp(rows.front().fen, 2, cap) && count >= cap;
    }
};

// The white node learns of a level that started no worker by the hand-off's
// kind, never by a result code.
static_assert(std::is_same_v<decltype(StartMultithreadingLevel(std::declval<TChessboard&>(), BYTE{}, nullptr, true, TLevelLog::Silent)),
                             TLevelHandOff>);

TEST(MultithreadingLevel, AWorkerThatCannotStartMakesTheLevelStartNobodyAndTheNodeSearchesAlone)
{
    TLevelNode level;
    ASSERT_TRUE(level.SetUpFirstTwoMover(5));
    SetLevelWorkerStartFailureForTesting(3);
    EXPECT_EQ(StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent), TLevelHandOff::NotStarted());
    SetLevelWorkerStartFailureForTesting(-1);
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
    // The node, left to itself, still finds the mate.
    EXPECT_EQ(FindWhiteMate(*level.node, true), SEARCH_MATE);
}

// Slots that cannot be had: no thread exists yet, and the node searches alone.
TEST(MultithreadingLevel, SlotsThatCannotBeHadMakeTheLevelStartNobodyAndTheNodeSearchesAlone)
{
    TLevelNode level;
    ASSERT_TRUE(level.SetUpFirstTwoMover(5));
    SetLevelSlotAllocationFailureForTesting(true);
    const TLevelHandOff handOff = StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent);
    SetLevelSlotAllocationFailureForTesting(false);
    EXPECT_EQ(handOff, TLevelHandOff::NotStarted());
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
    EXPECT_EQ(FindWhiteMate(*level.node, true), SEARCH_MATE);
}

// A worker whose search throws has searched nothing: the level answers
// interrupted (no verdict), never "no mate", and the solve is stopped with the
// error kept for its driver. The node is a #2 row searched for a mate in one,
// which it has not, so that a worker taken for having searched would answer
// no mate.
TEST(MultithreadingLevel, AWorkerWhoseSearchThrowsGivesTheLevelNoVerdict)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    for (const int cap : {1, 4}) {
        TLevelNode level;
        ASSERT_TRUE(level.SetUp(rows.front().fen, 1, cap));
        SetLevelWorkerSearchFailureForTesting(true);
        const TLevelHandOff r = StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent);
        SetLevelWorkerSearchFailureForTesting(false);
        EXPECT_EQ(r, TLevelHandOff::Answered(SEARCH_INTERRUPTED)) << cap << " workers";
        EXPECT_TRUE(level.setup.problem->Run().m_schedulerState.IsStopForAll()) << cap << " workers";
        EXPECT_TRUE(level.setup.problem->Run().m_workerFailure.Take().has_value()) << cap << " workers";
        EXPECT_EQ(CountRunningLevelWorkers(), 0);
    }
}

// A node at the stack's root place, or one that is not in its context's ply
// stack at all, cannot be handed to workers at the same place of a clone:
// the level starts nobody and leaves the node to itself.
TEST(MultithreadingLevel, ANodeAtTheRootPlaceOrOutsideTheStackMakesTheLevelStartNobody)
{
    TLevelNode level;
    ASSERT_TRUE(level.SetUpFirstTwoMover(4));
    TSearchContext& X = *level.setup.context;
    auto outside = std::make_unique<TChessboard>(*level.node);
    TChessboard* const nodes[] = {&X.m_stacks.WritablePlyStack()[0], outside.get()};
    X.m_stacks.WritablePlyStack()[0] = *level.node;
    for (TChessboard* node : nodes) {
        ASSERT_EQ(CountRunningLevelWorkers(), 0);
        TakePeakRunningLevelWorkers();
        EXPECT_EQ(StartMultithreadingLevel(*node, level.count, level.moves, true, TLevelLog::Silent), TLevelHandOff::NotStarted());
        EXPECT_EQ(TakePeakRunningLevelWorkers(), 0);
    }
}

// A stop already standing for the node's branch, or for every branch, when
// the node asks for a level starts no worker and gives the node up for the
// stop; a stop that another branch holds leaves the level to its workers.
// The node is a #2 row searched for a mate in one, which the fixture says it
// has not: no mate to forward, so no worker waits for the other branch's stop.
TEST(MultithreadingLevel, AStopForTheNodesBranchAtEntryStartsNobodyAndAnotherBranchsStopDoesNot)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TLevelNode level;
    ASSERT_TRUE(level.SetUp(rows.front().fen, 1, 4));
    ASSERT_GE(level.count, 4);
    TSchedulerState& S = level.setup.problem->Run().m_schedulerState;
    const std::int16_t b = level.setup.context->m_placement.BranchId();
    // Far from the node's branch and from the ids its workers get (the first child's id onwards).
    const std::int16_t other = 30000;
    ASSERT_LT(GetFirstChildBranchId(*level.node) + 4, other);
    struct Case {
        std::int16_t owner;
        bool bStarts;
    };
    const Case cases[] = {{b, false}, {kAllBranches, false}, {other, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(CountRunningLevelWorkers(), 0);
        S.Set(SCHEDULER_STOP, c.owner);
        TakePeakRunningLevelWorkers();
        const TLevelHandOff r = StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent);
        const int peak = TakePeakRunningLevelWorkers();
        S.Set(SCHEDULER_NORMAL, kAllBranches);
        EXPECT_EQ(r, TLevelHandOff::Answered(c.bStarts ? SEARCH_NO_MATE : SEARCH_INTERRUPTED)) << "owner " << c.owner;
        EXPECT_EQ(peak, c.bStarts ? 4 : 0) << "owner " << c.owner;
    }
}

// Over the #2 and #3 rows, with every legal move dealt to up to four workers:
// mate in n, and no mate in n - 1 (the fixture says no shorter mate exists).
TEST(MultithreadingLevel, TheLevelAnswersAsTheFixtureSays)
{
    int levels = 0;
    for (int n : {2, 3}) {
        for (const auto& row : LoadDirectMates(n)) {
            for (int depth : {n, n - 1}) {
                TLevelNode level;
                ASSERT_TRUE(level.SetUp(row.fen, depth, 4)) << row.fen;
                const TLevelHandOff r = StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent);
                EXPECT_EQ(r, TLevelHandOff::Answered(depth == n ? SEARCH_MATE : SEARCH_NO_MATE)) << row.fen << " in " << depth;
                ++levels;
            }
        }
    }
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
    EXPECT_GE(levels, 300);
}

// Levels two deep under the first-move workers, with scheduler levels below
// them, stopped while they search: the solve ends at once and no worker
// thread of either kind is left.
TEST(MultithreadingLevel, AStopDuringNestedLevelsLeavesNoWorkerRunning)
{
    TChessProblem problem;
    ASSERT_TRUE(SetUpThreadedProblem(problem, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 9, 3, 6, 3, 2));
    TakePeakRunningLevelWorkers();
    auto solved = std::async(std::launch::async, [&problem] {
        RunSolver(problem);
    });
    // Long enough for levels below levels to have started. Taking the peak
    // resets it, so the largest one seen is kept.
    int peak = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < Scaled(std::chrono::seconds(30)) && peak <= 3) {
        peak = std::max(peak, TakePeakRunningLevelWorkers());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t0 = std::chrono::steady_clock::now();
    problem.Run().m_schedulerState.StopAll();
    ASSERT_EQ(solved.wait_for(Scaled(std::chrono::seconds(20))), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, Scaled(std::chrono::seconds(5)));
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
    EXPECT_GT(std::max(peak, TakePeakRunningLevelWorkers()), 3) << "no level below the first level ran";
}

// Four-movers searched as eight-movers by a level of three workers: every
// white node two plies below the level's node opens a level of its own, and
// a mate found in a level stops that level's other workers one by one while
// other levels, nested or not, do the same. Every search must end, with the
// mate, and leave no worker behind.
TEST(MultithreadingLevel, NestedLevelsStoppingEachOtherFinishWithinALimit)
{
    const auto rows = LoadDirectMates(4);
    ASSERT_GE(rows.size(), 4U);
    TakePeakRunningLevelWorkers();
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& row = rows[i];
        TLevelNode level;
        ASSERT_TRUE(level.SetUp(row.fen, 8, 3, 17)) << row.fen;
        level.setup.problem->m_byMultithreadingLevels = 3;
        auto answer = std::async(std::launch::async,
                                 [&level] { return StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent); });
        if (answer.wait_for(Scaled(std::chrono::seconds(60))) != std::future_status::ready) {
            level.setup.problem->Run().m_schedulerState.StopAll();
            answer.wait();
            FAIL() << row.fen << " did not end within the limit";
        }
        EXPECT_EQ(answer.get(), TLevelHandOff::Answered(SEARCH_MATE)) << row.fen;
        EXPECT_EQ(CountRunningLevelWorkers(), 0);
    }
    EXPECT_GT(TakePeakRunningLevelWorkers(), 3) << "no level below the first level ran";
}

// The fixture through the engine entry: the same keys with one, two and three
// multithreading levels, with and without scheduler levels.
TEST(MultithreadingLevel, FixtureKeysAreExactWithEveryLevelCountAndSchedulerSetting)
{
    for (int levels : {1, 2, 3}) {
        for (int scheduler : {0, 2}) {
            for (const auto& row : LoadDirectMates()) {
                TChessProblem problem;
                ASSERT_TRUE(SetUpThreadedProblem(problem, row.fen, row.n, 3, 6, levels, scheduler)) << row.fen;
                const auto keys = SolveWithin(problem, Scaled(std::chrono::seconds(120)));
                ASSERT_TRUE(keys.has_value()) << row.fen;
                EXPECT_EQ(*keys, row.keys) << row.fen << " levels " << levels << " scheduler " << scheduler;
            }
        }
    }
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
}

} // namespace
