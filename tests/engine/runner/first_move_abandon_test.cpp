// First-move workers that give up a move another worker has decided: who is
// told to give up and when the request is lifted; a search given up midway
// leaves nothing false behind in the register; many workers still find
// exactly the fixture's keys.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::LoadDirectMatesFrom;
using matesearch::MoveCoordinates;

std::vector<matesearch::TDirectMate> DeepMates(int n)
{
    return LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv", n);
}

// A start position with a context of its own and workers cloned from it.
struct TWorkerTable {
    TMultithreadedChessboard main{4, 1};
    std::vector<std::unique_ptr<TFirstMoveThreadData>> workers;

    explicit TWorkerTable(int count)
    {
        main.m_pSearchContext = new TSearchContext(&main);
        for (int i = 0; i < count; ++i) {
            workers.push_back(std::make_unique<TFirstMoveThreadData>(main));
            workers.back()->m_nThread = static_cast<std::uint64_t>(i);
            main.m_vThreadData.push_back(workers.back().get());
        }
    }
    ~TWorkerTable()
    {
        main.m_vThreadData.clear();
        workers.clear();
        delete main.m_pSearchContext;
        main.m_pSearchContext = nullptr;
    }
    TWorkerTable(const TWorkerTable&) = delete;
    TWorkerTable& operator=(const TWorkerTable&) = delete;

    TPauseState& PauseOf(int i) { return workers[i]->m_pBoard->m_pSearchContext->m_pause; }
};

TEST(FirstMoveAbandon, OnlyTheOtherFreeSearchesOfTheDecidedMoveAreToldToGiveUp)
{
    TWorkerTable t(5);
    // Worker 0 decides move 2; workers 1 and 3 search it too, worker 2
    // searches move 3, and worker 4 searches move 2 while its byte holds a pause.
    const BYTE on[] = {2, 2, 3, 2, 2};
    for (int i = 0; i < 5; ++i)
        t.workers[i]->m_byCurrentMove = on[i];
    t.PauseOf(4).Pause();
    AbandonOtherSearchesOfFirstMove(t.main, *t.workers[0], 2);
    const BYTE told[] = {0, 2, 0, 2, 1};
    const bool abandoned[] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.PauseOf(i).Value(), told[i]) << i;
        EXPECT_EQ(t.workers[i]->m_bMoveAbandoned, abandoned[i]) << i;
    }
    // The decider's own search is never told, however often it decides.
    AbandonOtherSearchesOfFirstMove(t.main, *t.workers[0], 2);
    EXPECT_EQ(t.PauseOf(0).Value(), 0);
    EXPECT_EQ(t.PauseOf(4).Value(), 1);
    // Leaving the move lifts the request, and only the request.
    for (int i = 0; i < 5; ++i)
        LeaveFirstMove(*t.workers[i]);
    const BYTE left[] = {0, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.workers[i]->m_byCurrentMove, 0xFF) << i;
        EXPECT_FALSE(t.workers[i]->m_bMoveAbandoned) << i;
        EXPECT_EQ(t.PauseOf(i).Value(), left[i]) << i;
    }
    // Workers on no move are never told to give up.
    AbandonOtherSearchesOfFirstMove(t.main, *t.workers[2], 0xFF);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.PauseOf(i).Value(), 0) << i;
}

// A first worker searching alone (the driver has started no other yet) tells
// nobody to give up and wakes no waiter; once the driver has raised its mark,
// the same decision reaches the worker on the move, and leaving wakes the waiters.
TEST(FirstMoveAbandon, AWorkerAloneTellsNobodyUntilTheOthersMayRun)
{
    TWorkerTable t(2);
    std::atomic<bool> othersMayRun{false};
    for (auto& worker : t.workers) {
        worker->m_pMainBoard = &t.main;
        worker->m_pOthersMayRun = &othersMayRun;
    }
    struct TCase {
        bool bOthersMayRun;
        BYTE toldToOther;
        std::uint32_t leavesAfter;
    };
    const TCase cases[] = {{false, 0, 0}, {true, 2, 2}};
    for (const TCase& c : cases) {
        othersMayRun = c.bOthersMayRun;
        t.main.m_nFirstMoveLeaves = 0;
        t.workers[0]->m_byCurrentMove = 4;
        t.workers[1]->m_byCurrentMove = 4;
        AbandonOtherSearchesOfFirstMove(t.main, *t.workers[0], 4);
        EXPECT_EQ(t.PauseOf(1).Value(), c.toldToOther) << c.bOthersMayRun;
        EXPECT_EQ(t.workers[1]->m_bMoveAbandoned, c.toldToOther != 0) << c.bOthersMayRun;
        LeaveFirstMove(*t.workers[0]);
        LeaveFirstMove(*t.workers[1]);
        EXPECT_EQ(t.main.m_nFirstMoveLeaves.load(), c.leavesAfter) << c.bOthersMayRun;
        // Leaving lifts a request in either case.
        EXPECT_EQ(t.PauseOf(1).Value(), 0) << c.bOthersMayRun;
    }
}

// Searches every first move and tells the search to give up after a few
// hundred microseconds, as a worker's search is told when another worker
// decides its move. The register keeps whatever those searches stored; a
// whole search of every first move with that register must still find
// exactly the keys. cut counts the searches whose answer the cut changed.
void ExpectGivenUpSearchesLeaveNoFalseVerdict(const matesearch::TDirectMate& row, int& cut)
{
    matesearch::TSearchSetup setup;
    // Deeper in a longer problem, so that the nodes store their verdicts.
    ASSERT_TRUE(setup.SetUp(row.fen, row.n, 2, 2 * row.n + 3)) << row.fen;
    TSearchContext& X = *setup.context;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        std::atomic<bool> done{false};
        TSearchResult answer = SEARCH_NO_MATE;
        std::thread search([&] {
            answer = FindBlackDefence(*child);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(100 + 150 * (i % 5)));
        const bool bCut = !done.load();
        X.m_pause.Abort();
        search.join();
        X.m_pause.Resume();
        if (bCut && (answer == SEARCH_MATE) != matesearch::IsKey(row, move))
            ++cut;
    }
    EXPECT_EQ(setup.KeysFound(), row.keys) << row.fen;
}

TEST(FirstMoveAbandon, ASearchGivenUpMidwayLeavesNoFalseVerdictInTheRegister)
{
    int cut = 0;
    for (const auto& row : LoadDirectMates(4))
        ExpectGivenUpSearchesLeaveNoFalseVerdict(row, cut);
    const auto deep = DeepMates(5);
    for (std::size_t i = 0; i < deep.size() && i < 4; ++i)
        ExpectGivenUpSearchesLeaveNoFalseVerdict(deep[i], cut);
    // Only searches that the cut changed say anything.
    EXPECT_GT(cut, 0);
}

// Fifteen workers, several of them on the same move, solve the deep mates in
// 5 thoroughly: exactly the fixture's keys, and every first move decided.
TEST(FirstMoveAbandon, FifteenWorkersFindExactlyTheDeepKeys)
{
    const bool bSameMove = engine_settings::LetAnalyzeTheSameMoveInTwoThreads.load();
    const bool bQuick = engine_settings::QuickMode.load();
    engine_settings::LetAnalyzeTheSameMoveInTwoThreads = true;
    engine_settings::QuickMode = false;
    for (const auto& row : DeepMates(5)) {
        TChessProblem problem;
        ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, row.fen, row.n, 15)) << row.fen;
        std::set<std::string> keys;
        for (const TMove& key : RunSolver(problem).keys)
            keys.insert(MoveCoordinates(key));
        EXPECT_EQ(keys, row.keys) << row.fen;
        const auto* start = static_cast<const TMultithreadedChessboard*>(problem.GetStartPosition());
        for (std::size_t k = 0; k < start->m_vFirstMoveResults.size(); ++k) {
            const BYTE result = start->m_vFirstMoveResults[k];
            EXPECT_TRUE(result == 0 || result == 1) << row.fen << " " << k << " " << int(result);
        }
    }
    engine_settings::LetAnalyzeTheSameMoveInTwoThreads = bSameMove;
    engine_settings::QuickMode = bQuick;
}

} // namespace
