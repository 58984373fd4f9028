// The white node's steps around its scheduler workers and its conclusion,
// run on a node of a longer problem (its verdicts go to the register) with a
// scripted level in place of the runner's: a worker's move given up for a
// reorder leaves the node without a verdict, a worker's mate names the
// worker's move wherever a served reorder moved it in the node's list, and a
// reorder that comes after the node's last poll makes it give up with no
// verdict and nothing stored.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/search/node_services.h"
#include "engine/search/scheduler_level_hook.h"
#include "engine/search/nodes/white_node_root_filter.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_node_body.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using matesearch::ParseCoordinates;
using matesearch::TSearchSetup;

// A level whose workers have all ended, with the answers and moves given.
class TScriptedLevel final : public TSchedulerLevel {
public:
    TScriptedLevel(std::vector<TSearchResult> results, std::vector<TMove> moves, BYTE mateSlot = 0)
        : m_results(std::move(results)), m_moves(std::move(moves)), m_mateSlot(mateSlot)
    {
    }
    std::int16_t FindFreeSlot() override { return -1; }
    bool StartThread(const TChessboard&, int, int) override { return false; }
    bool CheckStopRequest() override { return false; }
    TSearchResult WaitForWorkerResult(int slot) override { return m_results[static_cast<std::size_t>(slot)]; }
    WORD PopFinishedWorker(bool) override { return m_next < m_results.size() ? static_cast<WORD>(m_next++) : kNoFinishedWorker; }
    WORD GetRepetitionWord(int) override { return 0; }
    int RunningCount() const override { return 0; }
    BYTE MateSlot() const override { return m_mateSlot; }
    TMove WorkerMove(int slot) const override { return m_moves[static_cast<std::size_t>(slot)]; }

private:
    std::vector<TSearchResult> m_results;
    std::vector<TMove> m_moves;
    BYTE m_mateSlot;
    std::size_t m_next = 0;
};

// King against king, White to move with five plies left in a problem of
// seventeen: no mate, and a verdict the node may store.
struct TNode {
    TSearchSetup setup;
    bool SetUp() { return setup.SetUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3, 1, 17); }
    whitenode::TNodeEnv Env()
    {
        return whitenode::TNodeEnv{setup.root, setup.context.get(), setup.problem.get(), setup.problem->GetTemporaryRegister()};
    }
    TRegisterVerdict Stored()
    {
        TChessboard& node = setup.root;
        return setup.problem->GetTemporaryRegister()->Find(node.m_shPliesLeft, node, node.m_dwSpecialHeuristics,
                                                          node.m_dwHeurParams);
    }
};

struct TMoves {
    TMove list[3] = {ParseCoordinates("e1d1"), ParseCoordinates("e1d2"), ParseCoordinates("e1f2")};
    whitenode::TBatch Batch() { return whitenode::TBatch{list, 3, 0, false}; }
};

TSearchResult Conclude(whitenode::TNodeEnv& env, whitenode::TMoveTally& tally)
{
    bool bRelax = false;
    const std::optional<TSearchResult> answer = whitenode::Conclude<false>(env, tally, bRelax);
    return answer.value_or(SEARCH_UNDECIDED);
}

TEST(WhiteNodeSteps, AWorkersMoveGivenUpForAReorderLeavesTheNodeWithoutAVerdict)
{
    struct TCase {
        TSearchResult second;
        TSearchResult answer;
        TRegisterVerdict stored;
    };
    const TCase cases[] = {
        {SEARCH_NO_MATE, SEARCH_NO_MATE, REGISTER_NO_MATE},
        {SEARCH_INTERRUPTED, SEARCH_INTERRUPTED, REGISTER_UNDECIDED},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ResultCode(c.second));
        TNode node;
        ASSERT_TRUE(node.SetUp());
        TMoves moves;
        TScriptedLevel level({SEARCH_NO_MATE, c.second}, {moves.list[0], moves.list[1]});
        whitenode::TNodeEnv env = node.Env();
        whitenode::TMoveTally tally;
        const whitenode::TMoveVerdict verdict =
            whitenode::CollectFinishedWorkers(env, level, moves.Batch(), tally, false, false, false);
        EXPECT_EQ(verdict.outcome, whitenode::TMoveOutcome::Next);
        EXPECT_EQ(Conclude(env, tally), c.answer);
        EXPECT_EQ(node.Stored(), c.stored);
    }
}

TEST(WhiteNodeSteps, AWorkersMateNamesTheWorkersMoveWhereverAReorderMovedIt)
{
    // Each worker was started on the move at its slot's index; a reorder
    // served since moved the moves in the node's list.
    struct TCase {
        std::vector<TSearchResult> results; // the finished workers, popped in slot order
        std::vector<int> startedOn;         // each slot's move, as its index in the list now
        BYTE mateSlot;
        int mateIndex;
        const char* why;
    };
    const TCase cases[] = {
        {{SEARCH_MATE}, {2}, 1, 2, "the popped worker mates: its move was postponed to the end"},
        {{SEARCH_NO_MATE, SEARCH_MATE}, {2, 0}, 2, 0, "the level reports another worker's mate: its move came forward"},
        {{SEARCH_NO_MATE}, {0, 2}, 2, 2, "the level reports the mate of a worker not popped yet"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TNode node;
        ASSERT_TRUE(node.SetUp());
        TMoves moves;
        std::vector<TMove> started;
        for (const int index : c.startedOn)
            started.push_back(moves.list[index]);
        TScriptedLevel level(c.results, started, c.mateSlot);
        whitenode::TNodeEnv env = node.Env();
        whitenode::TMoveTally tally;
        const whitenode::TMoveVerdict verdict =
            whitenode::CollectFinishedWorkers(env, level, moves.Batch(), tally, false, false, false);
        ASSERT_EQ(verdict.outcome, whitenode::TMoveOutcome::Mate);
        EXPECT_EQ(verdict.mateIndex, c.mateIndex);
    }
}

// A level whose first start fails while a worker of it runs, whose later
// starts succeed with workers not done within their quantum; it notes what
// each collection allowed.
class TBusyLevel final : public TSchedulerLevel {
public:
    explicit TBusyLevel(bool bRetryFlag = true) : m_bRetryFlag(bRetryFlag) {}
    std::vector<bool> switching; // the flag of every pop, in order
    bool RetryFlag() const override { return m_bRetryFlag; }
    std::int16_t FindFreeSlot() override { return -1; }
    bool StartThread(const TChessboard&, int index, int) override { return index != 0; }
    bool CheckStopRequest() override { return false; }
    TSearchResult WaitForWorkerResult(int) override { return SEARCH_UNDECIDED; }
    WORD PopFinishedWorker(bool bAllowSwitching) override
    {
        switching.push_back(bAllowSwitching);
        return kNoFinishedWorker;
    }
    WORD GetRepetitionWord(int) override { return 0; }
    int RunningCount() const override { return 1; }
    BYTE MateSlot() const override { return 0; }
    TMove WorkerMove(int) const override { return TMove{}; }

private:
    bool m_bRetryFlag;
};

// No worker can be started for the first move while a worker of the level
// runs. The root-filter node waits for a finished worker and tries the move
// again; the white node does so only when the level's retry flag is set, and
// searches the move itself when it is clear.
TEST(WhiteNodeSteps, WithNoWorkerStartedTheWhiteNodeWaitsOnlyUnderTheLevelsRetryFlag)
{
    struct TCase {
        bool bRootFilter;
        bool bRetryFlag;
        whitenode::TMoveOutcome outcome;
    };
    const TCase cases[] = {
        {false, false, whitenode::TMoveOutcome::SearchHere},
        {false, true, whitenode::TMoveOutcome::Again},
        {true, false, whitenode::TMoveOutcome::Again},
        {true, true, whitenode::TMoveOutcome::Again},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bRootFilter ? "root filter" : "white node") << ", retry flag " << c.bRetryFlag);
        TNode node;
        ASSERT_TRUE(node.SetUp());
        TMoves moves;
        whitenode::TNodeEnv env = node.Env();
        whitenode::TMoveTally tally;
        TBusyLevel workers(c.bRetryFlag);
        whitenode::TBatchSchedulerLevel level(env);
        level.m_pLevel = &workers;
        level.m_bTakesMoves = true;
        level.m_bRetryHoldsBatch = c.bRootFilter;
        level.m_bWaitsWhileWorkersRun = c.bRootFilter;
        EXPECT_EQ(whitenode::HandMoveToWorker(env, level, tally, node.setup.root, 0, moves.Batch()).outcome, c.outcome);
        level.m_pLevel = nullptr; // the level is the test's
    }
}

// The first move finds no worker free and waits for one (the white node
// under the level's retry flag): that collection never switches workers.
// The root-filter node lets no later collection of the batch switch either;
// the white node lets the next move's do it again.
TEST(WhiteNodeSteps, AfterAMoveWaitedForAWorkerTheRootFilterNodeSwitchesNoMore)
{
    for (const bool bRootFilter : {false, true}) {
        SCOPED_TRACE(bRootFilter ? "root filter" : "white node");
        TNode node;
        ASSERT_TRUE(node.SetUp());
        TMoves moves;
        const whitenode::TBatch batch = moves.Batch();
        whitenode::TNodeEnv env = node.Env();
        whitenode::TMoveTally tally;
        TBusyLevel workers;
        whitenode::TBatchSchedulerLevel level(env);
        level.m_pLevel = &workers;
        level.m_bTakesMoves = true;
        level.m_bRetryHoldsBatch = bRootFilter;
        level.m_bWaitsWhileWorkersRun = bRootFilter;
        EXPECT_EQ(whitenode::HandMoveToWorker(env, level, tally, node.setup.root, 0, batch).outcome, whitenode::TMoveOutcome::Again);
        EXPECT_EQ(whitenode::HandMoveToWorker(env, level, tally, node.setup.root, 1, batch).outcome, whitenode::TMoveOutcome::Next);
        const std::vector<bool> expected{false, !bRootFilter};
        EXPECT_EQ(workers.switching, expected);
        level.m_pLevel = nullptr; // the level is the test's
    }
}

// A level whose first move's worker has answered no mate; it counts the
// node's collections (no worker is ever left for one to find).
class TFirstWorkerLevel final : public TSchedulerLevel {
public:
    int pops = 0;
    std::int16_t FindFreeSlot() override { return -1; }
    bool StartThread(const TChessboard&, int, int) override { return true; }
    bool CheckStopRequest() override { return false; }
    TSearchResult WaitForWorkerResult(int) override { return SEARCH_NO_MATE; }
    WORD PopFinishedWorker(bool) override
    {
        ++pops;
        return kNoFinishedWorker;
    }
    WORD GetRepetitionWord(int) override { return 0; }
    int RunningCount() const override { return 0; }
    BYTE MateSlot() const override { return 0; }
    TMove WorkerMove(int) const override { return TMove{}; }
};

// The scheduler is switched off while the first move's worker runs: the node
// reads that worker's answer, searches its other moves itself, and no worker
// of the level is left. The root-filter node then collects nothing at the end
// of its batch; the white node, which holds the level, still collects there.
template <bool RootFilter>
int EndOfBatchCollectionsOnceSwitchedOff()
{
    TNode node;
    EXPECT_TRUE(node.SetUp());
    node.setup.context->m_solveFlags.BarSchedulerLevels();
    TMoves moves;
    const whitenode::TBatch batch = moves.Batch();
    whitenode::TNodeEnv env = node.Env();
    whitenode::TMoveTally tally;
    TFirstWorkerLevel workers;
    whitenode::TBatchSchedulerLevel level(env);
    level.m_pLevel = &workers;
    level.m_bTakesMoves = true;
    level.m_bRetryHoldsBatch = RootFilter;
    const std::optional<TSearchResult> answer = whitenode::SearchBatch<kSearchKindMain, false, RootFilter>(env, batch, level, tally, false);
    EXPECT_FALSE(level.m_bTakesMoves);
    // King against king: no move mates, and the batch decides nothing yet.
    EXPECT_FALSE(answer.has_value());
    level.m_pLevel = nullptr; // the level is the test's
    return workers.pops;
}

TEST(WhiteNodeSteps, OnceTheSchedulerIsSwitchedOffOnlyTheWhiteNodeCollectsAtTheEndOfItsBatch)
{
    EXPECT_EQ(EndOfBatchCollectionsOnceSwitchedOff<true>(), 0);
    EXPECT_EQ(EndOfBatchCollectionsOnceSwitchedOff<false>(), 1);
}

// A reorder for the node's branch written after its last poll, at its level
// or below: the node gives up with no verdict, stores nothing, and the
// request is consumed. One above its level is kept for the thread.
TEST(WhiteNodeSteps, AReorderAfterTheLastPollIsNoVerdict)
{
    for (const int below : {0, 2, -2}) {
        SCOPED_TRACE(below);
        TNode node;
        ASSERT_TRUE(node.SetUp());
        TSchedulerState& state = node.setup.problem->Run().m_schedulerState;
        const WORD p = node.setup.root.m_shPliesLeft;
        state.RequestReorder(node.setup.context->m_placement.BranchId(), static_cast<std::uint16_t>(p - below), 1);
        whitenode::TNodeEnv env = node.Env();
        whitenode::TMoveTally tally;
        EXPECT_EQ(Conclude(env, tally), SEARCH_INTERRUPTED);
        EXPECT_EQ(node.Stored(), REGISTER_UNDECIDED);
        if (below >= 0) {
            EXPECT_EQ(state.State(), SCHEDULER_NORMAL);
        } else {
            EXPECT_EQ(node.setup.context->m_abandonedReorder.Level(), p + 2);
        }
    }
}

} // namespace

namespace {

// What a scheduler level saw of its node when it was closed.
struct TClosingSight {
    const TChessboard* node = nullptr;
    bool bClosed = false;
    TRegisterVerdict stored = REGISTER_UNDECIDED; // the register's entry for the node then
    TMove matingMove{};                           // the context's mating-move field then
    TMove secondListed{};                         // the second move of the node's published list then
};
TClosingSight g_sight;
int g_mateIndex = -1; // the move whose worker mates; -1 none

// A level whose workers start at once and answer no mate, but for the move
// at g_mateIndex; its closing notes what the node had done by then.
class TClosingLevel final : public TSchedulerLevel {
public:
    explicit TClosingLevel(const TChessboard& node) : m_node(node) {}
    ~TClosingLevel() override
    {
        g_sight.bClosed = true;
        g_sight.stored = m_node.m_pProblem->GetTemporaryRegister()->Find(m_node.m_shPliesLeft, m_node, m_node.m_dwSpecialHeuristics,
                                                                        m_node.m_dwHeurParams);
        g_sight.matingMove = m_node.m_pSearchContext->m_notedMoves.PatternMate();
        const TPlyMovesState& listed = m_node.m_pSearchContext->m_plyMoves;
        if (listed.MoveCount(m_node.m_shPliesLeft) > 1)
            g_sight.secondListed = listed.MoveList(m_node.m_shPliesLeft)[1];
    }
    std::int16_t FindFreeSlot() override { return -1; }
    bool StartThread(const TChessboard&, int, int) override { return true; }
    bool CheckStopRequest() override { return false; }
    TSearchResult WaitForWorkerResult(int slot) override { return slot == g_mateIndex ? SEARCH_MATE : SEARCH_NO_MATE; }
    WORD PopFinishedWorker(bool) override { return kNoFinishedWorker; }
    WORD GetRepetitionWord(int) override { return 0; }
    int RunningCount() const override { return 0; }
    BYTE MateSlot() const override { return 0; }
    TMove WorkerMove(int) const override { return TMove{}; }

private:
    const TChessboard& m_node;
};

TSchedulerLevel* CreateClosingLevel(TChessboard& node, TSchedulerLevel*, BYTE, bool)
{
    g_sight.node = &node;
    return new TClosingLevel(node);
}

// The engine's services with the closing level in place of the runner's, for the length of a test.
class TClosingLevelServices {
public:
    TClosingLevelServices() : m_saved(services::NodeServices())
    {
        services::TNodeServices s = m_saved;
        s.createSchedulerLevel = &CreateClosingLevel;
        services::InstallNodeServices(s);
    }
    ~TClosingLevelServices() { services::InstallNodeServices(m_saved); }
    TClosingLevelServices(const TClosingLevelServices&) = delete;
    TClosingLevelServices& operator=(const TClosingLevelServices&) = delete;

private:
    services::TNodeServices m_saved;
};

} // namespace

// A root-filter node deep enough for a scheduler level, its moves taken by
// the level's workers: the level is closed before the node concludes (its
// no-mate entry is not in the register yet), and on a mate after the mate is
// stored and the mating move named.
TEST(WhiteNodeSteps, TheRootFilterNodeClosesItsLevelBeforeItConcludes)
{
    TClosingLevelServices level;
    struct TCase {
        int mateIndex;
        TSearchResult answer;
        TRegisterVerdict storedAtClose;
        const char* why;
    };
    const TCase cases[] = {
        {-1, SEARCH_NO_MATE, REGISTER_UNDECIDED, "no worker mates: the no-mate entry follows the closing"},
        {1, SEARCH_MATE, REGISTER_MATE, "the second move's worker mates: stored and named before the closing"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TSearchSetup setup;
        // A lone king on each side: no move of White mates, and the node's verdict may be stored.
        ASSERT_TRUE(setup.SetUp("8/8/8/3k4/8/8/8/4K3 w - - 0 1", 9, 1));
        ASSERT_EQ(setup.root.m_shPliesLeft, 17);
        setup.problem->m_bySchedulerLevels = 1;
        g_sight = {};
        g_mateIndex = c.mateIndex;
        TMove moves[kMaxMoves] = {};
        ASSERT_GT(GenerateLegalWhiteMoves(setup.root, moves), 1);
        EXPECT_EQ(FindWhiteMateWithRootFilter(setup.root, true), c.answer);
        ASSERT_EQ(g_sight.node, &setup.root);
        EXPECT_TRUE(g_sight.bClosed);
        EXPECT_EQ(g_sight.stored, c.storedAtClose);
        if (c.answer == SEARCH_MATE) {
            // The node's published list: the mating move is the second of it.
            EXPECT_NE(g_sight.secondListed.from, g_sight.secondListed.to);
            EXPECT_TRUE(IsSameMove(g_sight.matingMove, g_sight.secondListed));
        }
        const TRegisterVerdict stored = setup.problem->GetTemporaryRegister()->Find(
            17, setup.root, setup.root.m_dwSpecialHeuristics, setup.root.m_dwHeurParams);
        EXPECT_EQ(stored, c.answer == SEARCH_MATE ? REGISTER_MATE : REGISTER_NO_MATE);
        g_mateIndex = -1;
    }
}

// A node deep enough for a multithreading level, with its whole list of
// moves: the white node hands it over inside the white-move pre-evaluation
// too, the root-filter node only outside it.
TEST(WhiteNodeSteps, TheRootFilterNodeKeepsItsMovesInsideThePreEvaluation)
{
    using whitenode::THandOffNode;
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 7, 1, 17));
    setup.root.m_shPliesLeft = 15;
    setup.problem->m_byMultithreadingLevels = 2;
    whitenode::TNodeEnv env{setup.root, setup.context.get(), setup.problem.get(), setup.problem->GetTemporaryRegister()};
    TMoves moves;
    EXPECT_TRUE(whitenode::MayStartMultithreadingLevel(env, moves.Batch(), THandOffNode::WhiteNode));
    EXPECT_TRUE(whitenode::MayStartMultithreadingLevel(env, moves.Batch(), THandOffNode::RootFilter));
    setup.context->m_preEvaluationState.EnterPreEvaluation();
    EXPECT_TRUE(whitenode::MayStartMultithreadingLevel(env, moves.Batch(), THandOffNode::WhiteNode));
    EXPECT_FALSE(whitenode::MayStartMultithreadingLevel(env, moves.Batch(), THandOffNode::RootFilter));
    setup.context->m_preEvaluationState.LeavePreEvaluation();
}

// The endgame data answers the node inside a quicker-mate test as outside
// it, however far above the node the test started: a queen ending (no
// material changed on the way, one officer) whose table, written by the
// test, holds a mate in one for every position.
TEST(WhiteNodeSteps, TheEndgameDataIsReadWhateverTheQuickerMateNesting)
{
    TGlobalRegisterManager::Instance().Reset(false);
    TGlobalRegisterManager::Instance().SetLoader([](TGlobalRegister& reg, bool, bool) {
        reg.m_pData.assign(reg.GetIndexCount(), 1);
        return true;
    });
    for (const bool bNested : {false, true}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 10, 1, 33));
        ASSERT_EQ(setup.root.m_shPliesLeft, 19);
        // The test started 14 plies below the problem's start.
        if (bNested)
            setup.context->m_quickerMateState.EnterQuickerMateTest(&setup.root, 19);
        whitenode::TNodeEnv env{setup.root, setup.context.get(), setup.problem.get(), setup.problem->GetTemporaryRegister()};
        EXPECT_EQ(whitenode::ProbeGlobalRegister(env), SEARCH_MATE) << bNested;
        if (bNested)
            setup.context->m_quickerMateState.LeaveQuickerMateTest(0, 0);
    }
    TGlobalRegisterManager::Instance().SetLoader({});
    TGlobalRegisterManager::Instance().Reset(false);
}
