// Scheduler levels: the quantum tables on the worked examples, the priority
// steps, and white nodes inside the scheduler band that hand their moves to
// time-sliced workers, find the mate and leave no worker behind, also when
// they are stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/move_list.h"
#include "engine/runner/scheduler_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "platform/system_info.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_body.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/solve_run_services.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/heuristics/sea_snake/allocation_counter.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "support/temp_folder.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::TSearchSetup;

TEST(SchedulerLevel, QuantumTablesAsTheWorkedExamples)
{
    // S = 6, M = 2: a node six plies down has t = 2 and g = -4; four plies down t = 1, g = -5.
    EXPECT_EQ(QuantumRowFor(-4).base, 21);
    EXPECT_EQ(QuantumRowFor(-4).f, 3);
    EXPECT_EQ(QuantumRowFor(-4).e, 2);
    EXPECT_EQ(QuantumRowFor(-5).base, 25);
    EXPECT_EQ(QuantumRowFor(-5).f, 5);
    EXPECT_EQ(QuantumRowFor(0).base, 3);
    EXPECT_EQ(QuantumRowFor(-8).base, 83);
    // Outside the tables: the nearest row, never beyond them.
    EXPECT_EQ(QuantumRowFor(-12).base, 83);
    EXPECT_EQ(QuantumRowFor(3).base, 3);
}

TEST(SchedulerLevel, AtMostAFifthOfThePhysicalMemoryInMebibytesOfWorkers)
{
    EXPECT_EQ(static_cast<std::uint64_t>(SchedulerWorkerCap()), platform::TotalPhysicalMemory() / 1048576 * 20 / 100);
    EXPECT_GT(SchedulerWorkerCap(), 0);
}

TEST(SchedulerLevel, LaterWorkersRunTwoPriorityStepsLower)
{
    using P = platform::ThreadPriority;
    EXPECT_EQ(LowerThreadPriority(P::Highest), P::Normal);
    EXPECT_EQ(LowerThreadPriority(P::Normal), P::Lowest);
    EXPECT_EQ(LowerThreadPriority(P::BelowNormal), P::Idle);
    EXPECT_EQ(LowerThreadPriority(P::Idle), P::Idle);
}

// A four-mover searched as a nine-mover from a node two plies below the root:
// with one multithreading level and one scheduler level the node is in the
// band and its moves go to scheduler workers. (Searched move after move in
// one thread, the first row does not end within minutes: the first moves'
// searches are long and the mate comes later.)
struct TBandNode {
    TSearchSetup setup;
    TChessboard* node = nullptr;

    bool SetUp(const std::string& fen)
    {
        if (!setup.SetUp(fen, 9, 2, 19))
            return false;
        TSearchContext& X = *setup.context;
        const WORD p = setup.root.m_shPliesLeft;
        node = &X.m_stacks.WritablePlyStack()[p + 1];
        *node = setup.root;
        node->m_pSearchContext = &X;
        node->m_pParent = nullptr;
        setup.problem->m_byMultithreadingLevels = 1;
        setup.problem->m_bySchedulerLevels = 1;
        return true;
    }
};

// What the worker-done hook was told: every worker context with the
// replacement offered the first time (when its search ended) and whether it
// was told a second time (before the context was freed).
struct THookLog {
    std::mutex lock;
    std::set<TSearchContext*> ended;
    std::set<TSearchContext*> freed;
    std::set<TSearchContext*> replacements;
    // Contexts told of their end and not yet of their free: a later worker's
    // context may be had at the address of one freed before, and its end is
    // then a first call again.
    std::set<TSearchContext*> endedNotFreed;
    // Workers whose per-ply entries still named a move of their ended search when they were freed.
    int staleOnFree = 0;
};
THookLog g_hookLog;

bool HoldsPerPlyEntries(const TSearchContext& X)
{
    for (int p = 0; p < TSearchContext::kPlies; ++p)
        if (X.m_plyMoves.CurrentMoveIndex(p) != 0xFF || X.m_plyMoves.ListedMoveIndex(p) != 0xFF || X.m_plyMoves.MoveCount(p) != 0 ||
            X.m_plyMoves.MoveList(p) != nullptr)
            return true;
    for (int i = 0; i < TPlyMovesState::kSharedVectors; ++i)
        if (X.m_plyMoves.SharedVector(i) != nullptr)
            return true;
    return false;
}

TSearchContext* RecordWorkerDone(TSearchContext* worker, TSearchContext* replacement)
{
    std::lock_guard<std::mutex> guard(g_hookLog.lock);
    g_hookLog.ended.insert(worker);
    if (!g_hookLog.endedNotFreed.insert(worker).second) {
        g_hookLog.endedNotFreed.erase(worker);
        g_hookLog.freed.insert(worker);
        g_hookLog.staleOnFree += HoldsPerPlyEntries(*worker) ? 1 : 0;
    }
    g_hookLog.replacements.insert(replacement);
    return worker;
}

TEST(SchedulerLevel, NodesInTheBandFindTheMateThroughTheirWorkers)
{
    SetSchedulerWorkerDoneHook(RecordWorkerDone);
    const auto all = LoadDirectMates(4);
    ASSERT_GE(all.size(), 3U);
    // The first row, and one whose first workers use their quantum up before
    // the mate (with White's moves ordered, most rows mate within the first).
    std::vector<std::string> rows = {all[0].fen};
    for (const auto& row : all)
        if (row.fen.rfind("8/3N4/6B1/8/8/3N4/5K2/7k", 0) == 0)
            rows.push_back(row.fen);
    ASSERT_EQ(rows.size(), 2U);
    TakePeakSchedulerWorkers();
    // The node's context points at first-move vectors: its workers' clones do too, until their end resets them.
    std::vector<BYTE> results(1, 254);
    std::vector<BYTE> workers(1, 0);
    std::vector<BYTE> tries(1, 0);
    for (const std::string& fen : rows) {
        TBandNode band;
        ASSERT_TRUE(band.SetUp(fen)) << fen;
        band.setup.context->m_plyMoves.ShareFirstMoveVectors(&results, &workers, &tries);
        auto answer = std::async(std::launch::async, [&band] { return FindWhiteMate(*band.node, true); });
        if (answer.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            band.setup.problem->Run().m_schedulerState.StopAll();
            answer.wait();
            FAIL() << fen << " did not end within the limit";
        }
        EXPECT_EQ(answer.get(), SEARCH_MATE) << fen;
        EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
    }
    EXPECT_GT(TakePeakSchedulerWorkers(), 1) << "the level never moved on from a worker whose quantum was used up";
    SetSchedulerWorkerDoneHook(nullptr);
    // Each worker was reported when it ended and again before its context went;
    // the context offered instead is a node's (the band's nodes are not workers).
    EXPECT_FALSE(g_hookLog.ended.empty());
    EXPECT_EQ(g_hookLog.freed, g_hookLog.ended);
    EXPECT_EQ(g_hookLog.staleOnFree, 0) << "an ended worker's per-ply arrays are reset";
    EXPECT_EQ(g_hookLog.replacements.count(nullptr), 0U);
    for (TSearchContext* worker : g_hookLog.ended)
        EXPECT_EQ(g_hookLog.replacements.count(worker), 0U);
}

// A level whose entry in its parent's set of children cannot be had at first
// (the memory gone for a moment) tries again and is opened all the same.
TEST(SchedulerLevel, ALevelShortOfMemoryForItsParentsSetTriesAgain)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("8/8/8/3k4/8/8/8/4K3 w - - 0 1"));
    TWorkerSchedulerLevel parent(*band.node, nullptr, 0);
    // A closed level leaves its slot array for the next: the child's only allocation is its entry in the set.
    { const TWorkerSchedulerLevel closed(*band.node, &parent, 0); }
    const int refusedBefore = g_nRefusedAllocations.load();
    std::optional<TWorkerSchedulerLevel> child;
    tl_nAllocationsToRefuse = 1;
    EXPECT_NO_THROW(child.emplace(*band.node, &parent, 0));
    tl_nAllocationsToRefuse = 0;
    EXPECT_EQ(g_nRefusedAllocations.load() - refusedBefore, 1) << "the entry's first allocation was refused";
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->RunningCount(), 0);
}

// A node whose first wait for a worker finds no memory for the slot's entry
// in the waited set tries again and waits out the quantum. The user's pause
// holds the worker at its first poll, so the wait runs to its end and the
// worker is left paused without a result.
TEST(SchedulerLevel, AWaitShortOfMemoryForItsEntryTriesAgain)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    TSchedulerState& state = band.setup.problem->Run().m_schedulerState;
    state.Set(SCHEDULER_PAUSE, kAllBranches);
    TSearchResult r = SEARCH_NO_MATE;
    int refused = 0;
    {
        TWorkerSchedulerLevel level(*band.node, nullptr, 0);
        TChessboard* child = matesearch::Play(*band.node, "e2e4");
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(level.StartThread(*child, 0, 1));
        const int refusedBefore = g_nRefusedAllocations.load();
        tl_nAllocationsToRefuse = 1;
        EXPECT_NO_THROW(r = level.WaitForWorkerResult(0));
        tl_nAllocationsToRefuse = 0;
        refused = g_nRefusedAllocations.load() - refusedBefore;
        state.StopAll();
    }
    EXPECT_EQ(refused, 1) << "the entry's first allocation was refused";
    EXPECT_EQ(r, SEARCH_UNDECIDED) << "a worker held by the pause has no result when its quantum is over";
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

// A node whose context is aborted while the user's pause holds its worker
// (the worker's clone sees no abort of the node's) ends its wait when the
// quantum is over, the worker paused, instead of waiting for a worker that
// does not end; the level's close then aborts it.
TEST(SchedulerLevel, AStoppedNodeEndsItsWaitWhenTheQuantumIsOver)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    TSchedulerState& state = band.setup.problem->Run().m_schedulerState;
    state.Set(SCHEDULER_PAUSE, kAllBranches);
    {
        TWorkerSchedulerLevel level(*band.node, nullptr, 0);
        TChessboard* child = matesearch::Play(*band.node, "e2e4");
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(level.StartThread(*child, 0, 1));
        band.setup.context->m_pause.Abort();
        EXPECT_TRUE(level.CheckStopRequest());
        auto wait = std::async(std::launch::async, [&level] { return level.WaitForWorkerResult(0); });
        const bool bEnded = wait.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // Otherwise a stop for all ends the worker, and the wait with it.
        if (!bEnded)
            state.StopAll();
        const TSearchResult r = wait.get();
        EXPECT_TRUE(bEnded) << "the wait went on past the quantum";
        EXPECT_EQ(r, SEARCH_UNDECIDED);
        EXPECT_TRUE(level.IsWorkerPaused(0));
        state.StopAll();
    }
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

// A worker whose search throws has searched nothing: its move answers
// interrupted (no verdict), never "no mate" (a refutation), and the solve is
// stopped with the error kept for its driver.
TEST(SchedulerLevel, AWorkerWhoseSearchThrowsGivesItsMoveNoVerdict)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    {
        TWorkerSchedulerLevel level(*band.node, nullptr, 0);
        TChessboard* child = matesearch::Play(*band.node, "e2e4");
        ASSERT_NE(child, nullptr);
        SetSchedulerWorkerSearchFailureForTesting(true);
        const bool bStarted = level.StartThread(*child, 0, 1);
        const TSearchResult r = bStarted ? level.WaitForWorkerResult(0) : SEARCH_NO_MATE;
        SetSchedulerWorkerSearchFailureForTesting(false);
        ASSERT_TRUE(bStarted);
        EXPECT_EQ(r, SEARCH_INTERRUPTED);
        EXPECT_TRUE(band.setup.problem->Run().m_schedulerState.IsStopForAll());
        EXPECT_TRUE(band.setup.problem->Run().m_workerFailure.Take().has_value());
    }
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

// Holds a scheduler worker at its search's first poll (a poll below the
// node's plies) until the test lets it go: the worker then neither ends nor
// sees a request while the node waits for it.
struct TWorkerHeldAtItsFirstPoll {
    std::mutex lock;
    std::condition_variable changed;
    WORD nodePlies = 0;
    bool bHeld = false;
    bool bLetGo = false;

    static void Observe(void* user, TSchedulerState& /*state*/, std::int16_t /*branch*/, std::uint16_t pliesLeft)
    {
        auto* self = static_cast<TWorkerHeldAtItsFirstPoll*>(user);
        std::unique_lock<std::mutex> guard(self->lock);
        if (pliesLeft >= self->nodePlies || self->bHeld)
            return;
        self->bHeld = true;
        self->changed.notify_all();
        self->changed.wait(guard, [self] { return self->bLetGo; });
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(60), [this] { return bHeld; });
    }
    void LetGo()
    {
        const std::lock_guard<std::mutex> guard(lock);
        bLetGo = true;
        changed.notify_all();
    }
};

// A skip at the node's level, pending when a worker's quantum runs out,
// gives the worker's move up: its slot is done at once (no worker of the
// level runs any more, the node collects it next), the worker stays paused,
// and the request is consumed. The move given up is no verdict: the node
// that collects it answers interrupted and stores nothing (a doubtful
// answer would be stored and read later as no mate).
TEST(SchedulerLevel, AReorderAtTheNodeServedAtTheQuantumGivesTheWorkersMoveUpAsDone)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    TSchedulerState& state = band.setup.problem->Run().m_schedulerState;
    TWorkerHeldAtItsFirstPoll hold;
    hold.nodePlies = band.node->m_shPliesLeft;
    state.SetPollObserver(&TWorkerHeldAtItsFirstPoll::Observe, &hold);
    {
        TWorkerSchedulerLevel level(*band.node, nullptr, 0);
        // Let go before the level's close joins the worker, on every way out.
        struct TLetGoOnExit {
            TWorkerHeldAtItsFirstPoll& hold;
            ~TLetGoOnExit() { hold.LetGo(); }
        } letGo{hold};
        TChessboard* child = matesearch::Play(*band.node, "e2e4");
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(level.StartThread(*child, 0, 1));
        ASSERT_TRUE(hold.WaitUntilHeld()) << "the worker never polled";
        state.RequestReorder(kAllBranches, hold.nodePlies, 0);
        EXPECT_EQ(level.WaitForWorkerResult(0), SEARCH_UNDECIDED);
        EXPECT_EQ(state.State(), SCHEDULER_NORMAL) << "the request is consumed";
        EXPECT_TRUE(level.IsWorkerPaused(0));
        const bool bDone = level.FindFreeSlot() == -1;
        EXPECT_TRUE(bDone) << "the worker whose move was given up still counts as running";
        // (Counted, a node waiting for a running worker to make room would wait without end.)
        EXPECT_EQ(level.RunningCount(), 0);
        // (Not done, the wait below would wait for the held worker's end.)
        if (bDone) {
            TChessboard& node = *band.node;
            whitenode::TNodeEnv env{node, band.setup.context.get(), band.setup.problem.get(), band.setup.problem->GetTemporaryRegister()};
            TMove moves[1] = {level.WorkerMove(0)};
            whitenode::TMoveTally tally;
            const whitenode::TMoveVerdict verdict =
                whitenode::CollectFinishedWorkers(env, level, whitenode::TBatch{moves, 1, 0, false}, tally, false, false, false);
            EXPECT_EQ(verdict.outcome, whitenode::TMoveOutcome::Next);
            EXPECT_EQ(level.WaitForWorkerResult(0), SEARCH_INTERRUPTED);
            bool bRelax = false;
            EXPECT_EQ(whitenode::Conclude<false>(env, tally, bRelax), std::optional<TSearchResult>{SEARCH_INTERRUPTED});
            EXPECT_EQ(env.reg->Find(node.m_shPliesLeft, node, node.m_dwSpecialHeuristics, node.m_dwHeurParams), REGISTER_UNDECIDED);
        }
    }
    state.SetPollObserver(nullptr, nullptr);
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

// With the LogMoves setting a worker searches with the analysis log, also
// below a node whose own context has opened none: its moves go to a log file.
TEST(SchedulerLevel, WithLogMovesAWorkerWritesTheAnalysisLog)
{
    const support::TTempFolder folder{"tq_schedlog"};
    platform::SetProgramFolder(folder.Path());
    engine_settings::LogMoves = true;
    TBandNode band;
    const bool bSetUp = band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    engine_settings::LogMoves = false;
    ASSERT_TRUE(bSetUp);
    ASSERT_TRUE(band.setup.problem->Run().Settings().logMoves);
    ASSERT_FALSE(band.setup.context->m_analysisLog.IsOpen());
    {
        TWorkerSchedulerLevel level(*band.node, nullptr, 0);
        TChessboard* child = matesearch::Play(*band.node, "e2e4");
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(level.StartThread(*child, 0, 1));
        // The worker searches its quantum (the reply search after 1.e4 does not end in it) and is paused.
        EXPECT_EQ(level.WaitForWorkerResult(0), SEARCH_UNDECIDED);
        band.setup.problem->Run().m_schedulerState.StopAll();
    }
    platform::SetProgramFolder({});
    bool bLogWritten = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        bLogWritten = bLogWritten || entry.path().filename().string().rfind("MovesLogger_problem", 0) == 0;
    EXPECT_TRUE(bLogWritten);
}

TEST(SchedulerLevel, AStopEndsEveryWorkerOfTheLevel)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    auto answer = std::async(std::launch::async, [&band] { return FindWhiteMate(*band.node, true); });
    int most = 0;
    for (int i = 0; i < 300 && most == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        most = std::max(most, CountRunningSchedulerWorkers());
    }
    EXPECT_GT(most, 0) << "no scheduler worker started";
    const auto t0 = std::chrono::steady_clock::now();
    band.setup.problem->Run().m_schedulerState.StopAll();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(answer.get(), SEARCH_INTERRUPTED) << "a stopped search has no verdict";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

// With the process-wide cap of workers at none, every start of a worker
// fails and no worker of the level runs: the node searches each move itself
// (instead of waiting for a worker that never comes) and finds the mate.
TEST(SchedulerLevel, ANodeWhoseWorkerCannotStartSearchesTheMoveItself)
{
    SetSchedulerWorkerCapOverride(0);
    TakePeakSchedulerWorkers();
    int searched = 0;
    for (const auto& row : LoadDirectMates(2)) {
        if (++searched > 10)
            break;
        // A mate in two searched as a nine-mover: the root is in the scheduler band.
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, 9, 2));
        setup.problem->m_bySchedulerLevels = 2;
        auto answer = std::async(std::launch::async, [&setup] { return FindWhiteMate(setup.root, true); });
        if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            setup.problem->Run().m_schedulerState.StopAll();
            answer.wait();
            SetSchedulerWorkerCapOverride(-1);
            FAIL() << row.fen << ": the search did not end within the limit";
        }
        EXPECT_EQ(answer.get(), SEARCH_MATE) << row.fen;
    }
    EXPECT_EQ(TakePeakSchedulerWorkers(), 0);
    SetSchedulerWorkerCapOverride(-1);
}

// A closed level's slots serve the next level: a slot given back is a new
// slot in every field, and a level opened after a solve whose levels ran
// workers finds all its slots unstarted.
TEST(SchedulerLevel, SlotsOfAClosedLevelServeTheNextAsNew)
{
    TSchedulerWorker used;
    used.thread = platform::StartThread([] {}, platform::StackSizeForPlies(1));
    ASSERT_TRUE(used.thread);
    platform::WaitForThread(used.thread);
    used.unstarted = 0;
    used.paused = 1;
    used.done = 1;
    used.ended = 1;
    used.savedPaused = 1;
    used.move = TMove{12, 28};
    used.bChildInWorker = true;
    used.result = SEARCH_MATE;
    used.credit = 30;
    used.repetitionWord = 7;
    used.Reset();
    const TSchedulerWorker fresh;
    EXPECT_EQ(used.pWorkerPosition, fresh.pWorkerPosition);
    EXPECT_FALSE(used.thread);
    EXPECT_EQ(used.unstarted.load(), fresh.unstarted.load());
    EXPECT_EQ(used.paused.load(), fresh.paused.load());
    EXPECT_EQ(used.done.load(), fresh.done.load());
    EXPECT_EQ(used.ended.load(), fresh.ended.load());
    EXPECT_EQ(used.savedPaused.load(), fresh.savedPaused.load());
    EXPECT_EQ(used.pSearched, fresh.pSearched);
    EXPECT_EQ(used.move, fresh.move);
    EXPECT_EQ(used.pNodeContext, fresh.pNodeContext);
    EXPECT_EQ(used.bChildInWorker, fresh.bChildInWorker);
    EXPECT_EQ(used.result.load(), fresh.result.load());
    EXPECT_EQ(used.credit.load(), fresh.credit.load());
    EXPECT_EQ(used.repetitionWord.load(), fresh.repetitionWord.load());

    // The row whose first workers use their quantum up: its levels start several workers each.
    std::string fen;
    for (const auto& row : LoadDirectMates(4))
        if (row.fen.rfind("8/3N4/6B1/8/8/3N4/5K2/7k", 0) == 0)
            fen = row.fen;
    ASSERT_FALSE(fen.empty());
    TBandNode band;
    ASSERT_TRUE(band.SetUp(fen));
    TakePeakSchedulerWorkers();
    auto answer = std::async(std::launch::async, [&band] { return FindWhiteMate(*band.node, true); });
    if (answer.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        band.setup.problem->Run().m_schedulerState.StopAll();
        answer.wait();
        FAIL() << fen << " did not end within the limit";
    }
    EXPECT_EQ(answer.get(), SEARCH_MATE);
    EXPECT_GT(TakePeakSchedulerWorkers(), 1) << "no level ran two workers";
    TWorkerSchedulerLevel next(*band.node, nullptr, 0);
    EXPECT_EQ(next.RunningCount(), 0);
    EXPECT_EQ(next.MateSlot(), 0);
    EXPECT_EQ(next.FindFreeSlot(), -1);
    for (int k = 0; k < next.MoveCount(); ++k) {
        EXPECT_FALSE(next.IsWorkerPaused(k)) << "slot " << k;
        EXPECT_EQ(next.WorkerMove(k), TMove{}) << "slot " << k;
    }
}

// A level opened below the band by the custom scheduler takes the quanta of
// the custom rule; a plain level in the band takes its table row; a slot the
// level does not have answers a repetition word of 0 without waiting.
TEST(SchedulerLevel, CustomAndPlainLevelsTakeTheirQuanta)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    const WORD s = band.node->m_shPliesAtStart;
    // M = 1, S = 1: six plies down t = 3 lies beyond the band.
    band.node->m_shPliesLeft = static_cast<WORD>(s - 6);
    std::unique_ptr<TWorkerSchedulerLevel> custom(TWorkerSchedulerLevel::ConstructCustom(*band.node, nullptr, 3, 3));
    EXPECT_EQ(custom->GetQuantum(0), 6);
    EXPECT_EQ(custom->GetRepetitionWord(-1), 0);
    EXPECT_EQ(custom->GetRepetitionWord(custom->MoveCount()), 0);
    custom.reset();
    // Two plies down t = 1 = S: the row g = 0.
    band.node->m_shPliesLeft = static_cast<WORD>(s - 2);
    TWorkerSchedulerLevel plain(*band.node, nullptr, 0);
    EXPECT_EQ(plain.GetQuantum(0), QuantumRowFor(0).base);
}

// A level keeps 248 worker slots, one for each move of its node's batch: a
// move at or past them gets no worker, and the node searches it itself; a
// wait for such a slot answers no verdict.
TEST(SchedulerLevel, ALevelKeeps248WorkerSlots)
{
    TBandNode band;
    ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
    {
        TWorkerSchedulerLevel level(*band.node, nullptr, 0);
        EXPECT_EQ(level.MoveCount(), 248);
        EXPECT_EQ(level.WorkerMove(248), TMove{});
        TChessboard* child = matesearch::Play(*band.node, "e2e4");
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(level.StartThread(*child, 248, 249));
        EXPECT_EQ(level.RunningCount(), 0);
        // No worker searched the move: no verdict, never a refutation.
        EXPECT_EQ(level.WaitForWorkerResult(248), SEARCH_INTERRUPTED);
    }
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

// Either byte alone switches the scheduler off; missing owners count as clear.
TEST(SchedulerLevel, EitherSchedulerOffByteSwitchesTheSchedulerOff)
{
    TChessProblem problem;
    TSearchContext context;
    EXPECT_FALSE(IsSchedulerSwitchedOff(nullptr, nullptr));
    EXPECT_FALSE(IsSchedulerSwitchedOff(&problem, &context));
    problem.Run().m_bSchedulerOff.store(1);
    EXPECT_TRUE(IsSchedulerSwitchedOff(&problem, &context));
    EXPECT_TRUE(IsSchedulerSwitchedOff(&problem, nullptr));
    EXPECT_FALSE(IsSchedulerSwitchedOff(nullptr, &context));
    problem.Run().m_bSchedulerOff.store(0);
    context.m_solveFlags.BarSchedulerLevels();
    EXPECT_TRUE(IsSchedulerSwitchedOff(&problem, &context));
    EXPECT_TRUE(IsSchedulerSwitchedOff(nullptr, &context));
    // A new search starts with the scheduler allowed again.
    context.ResetSearchState(true);
    EXPECT_FALSE(context.m_solveFlags.SchedulerLevelsBarred());
}

// The band node that opens a level at once (AStopEndsEveryWorkerOfTheLevel)
// starts no scheduler worker while either byte is set; it searches alone.
TEST(SchedulerLevel, ASetSchedulerOffByteKeepsTheLevelClosed)
{
    for (const bool bProblemByte : {true, false}) {
        TBandNode band;
        ASSERT_TRUE(band.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
        if (bProblemByte)
            band.setup.problem->Run().m_bSchedulerOff.store(1);
        else
            band.setup.context->m_solveFlags.BarSchedulerLevels();
        TakePeakSchedulerWorkers();
        auto answer = std::async(std::launch::async, [&band] { return FindWhiteMate(*band.node, true); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        band.setup.problem->Run().m_schedulerState.StopAll();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(answer.get(), SEARCH_INTERRUPTED) << "a stopped search has no verdict";
        EXPECT_EQ(TakePeakSchedulerWorkers(), 0) << (bProblemByte ? "problem's byte" : "context's byte");
        EXPECT_EQ(band.setup.context->m_schedulerLevels.Count(), 0u);
    }
}

// A solve starts with the scheduler allowed: a byte left over from the last
// solve of the problem does not carry over.
TEST(SchedulerLevel, ASolveClearsTheProblemsSchedulerOffByte)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, 1));
    problem.Run().m_bSchedulerOff.store(1);
    RunSolver(problem);
    EXPECT_EQ(problem.Run().m_bSchedulerOff.load(), 0);
}

} // namespace

// The register's word on a position within its plies left, and the short
// mate that answers for an unknown position from depth 6 on.
TEST(SchedulerLevel, ProbeMateWithinDepthAsksTheRegisterThenTheShortMates)
{
    constexpr const char* kBareKings = "k7/8/8/8/8/8/8/K7 w - - 0 1";
    constexpr const char* kRookMates = "7k/8/6K1/8/8/8/8/R7 w - - 0 1"; // Ra8 mates
    struct TCase {
        const char* fen;
        int stored; // -1 nothing, 0 no mate, 1 mate, for 3 plies
        WORD depth;
        TSearchResult expected;
    };
    const TCase cases[] = {
        {kBareKings, 1, 4, SEARCH_MATE},  // the register's mate, though no mate exists
        {kBareKings, 0, 4, SEARCH_NO_MATE},  // the register's no-mate
        {kBareKings, -1, 6, SEARCH_UNDECIDED}, // nothing known, no short mate
        {kRookMates, -1, 6, SEARCH_MATE}, // unknown, but mates in one
        {kRookMates, -1, 5, SEARCH_UNDECIDED}, // too shallow for the short mate
    };
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1, 11)); // three plies left deep in a long search
        auto* reg = setup.problem->GetTemporaryRegister();
        reg->SetEntryLimit(1000);
        if (c.stored >= 0)
            reg->Insert(3, setup.root, c.stored == 1);
        EXPECT_EQ(ProbeMateWithinDepth(setup.root, c.depth), c.expected) << c.fen << " stored " << c.stored;
    }
}
