// The forced-mate multithreading level, with a stand-in node member that
// records what reached it: every listed variant is written into every slot
// and reaches its member with the worker's move limit and column; unlisted
// combinations start nothing or end their worker without verdict; a worker
// whose search throws gives the level no verdict; long deals stay in
// their table; ids past 16 bits, no threads per level and failed starts
// start nothing; slots that cannot be had reach the caller as a failure; a
// stop of the node's own branch met while the others are stopped after a
// mate is served, another branch's stop is waited out; what
// was in force comes back after a mate; the worker's quantum gives back only
// its own branch's stop; an abort of the node's thread reaches the workers;
// the node's thread sleeps while its workers search.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/sanitizer_build.h"
#include "engine/search/solve_run_services.h"

using enum TSearchResult;

namespace {

using sanitizerbuild::Scaled;

// The variants of the node members, in the list's order.
#define TQ_TEST_FFM_VARIANT(L, V, G, T, Q, D) TQ_FFM_VARIANT(L, V, G, T, Q, D),
constexpr TFFMVariant kListed[] = {TQ_FFM_NODE_VARIANTS(TQ_TEST_FFM_VARIANT)};
#undef TQ_TEST_FFM_VARIANT

// What one worker's member saw.
struct TMemberCall {
    TFFMVariant variant;
    WORD nMoves = 0;
    BYTE handOverMode = 0;
    std::vector<int> column;
    std::int16_t branch = 0;
};

std::mutex g_callsLock;
std::vector<TMemberCall> g_calls;
// The behaviour of the stand-in member for the worker of the given index
// (the first move of its column): its answer.
std::function<TSearchResult(int worker, TChessboard& node)> g_behaviour;
std::set<TFFMVariant, bool (*)(const TFFMVariant&, const TFFMVariant&)> g_unlisted{
    [](const TFFMVariant& a, const TFFMVariant& b) {
        return std::tie(a.level, a.verify, a.log, a.useTmpReg, a.queenMoveDepthCap, a.quickerMateDepth) <
               std::tie(b.level, b.verify, b.log, b.useTmpReg, b.queenMoveDepthCap, b.quickerMateDepth);
    }};
thread_local TFFMVariant t_lookedUp;

TSearchResult StandInMember(TChessboard& node, WORD nMoves)
{
    TSearchContext& X = *node.m_pSearchContext;
    TMemberCall call;
    call.variant = t_lookedUp;
    call.nMoves = nMoves;
    call.handOverMode = X.m_handOver.HandOverMode();
    for (int i = 0; i < X.m_handOver.HandedMoveCount(); ++i)
        call.column.push_back(X.m_handOver.HandedMoves()[i].from);
    call.branch = X.m_placement.BranchId();
    const int worker = call.column.empty() ? -1 : call.column.front();
    {
        std::lock_guard<std::mutex> lock(g_callsLock);
        g_calls.push_back(call);
    }
    return g_behaviour ? g_behaviour(worker, node) : SEARCH_NO_MATE;
}

// The list's variants are listed, but those of g_unlisted.
TFFMNodeMember StandInLookup(const TFFMVariant& v)
{
    if (!IsListedFFMVariant(v) || g_unlisted.count(v) != 0)
        return nullptr;
    t_lookedUp = v;
    return &StandInMember;
}

TMove MoveNumbered(int i)
{
    TMove m{};
    m.from = static_cast<BYTE>(i);
    m.to = static_cast<BYTE>(i + 1);
    return m;
}

// A node placed in its context's ply stack, with count numbered moves (the
// stand-in member never plays them) and the level's thread cap.
struct TFFMLevelNode : ::testing::Test {
    matesearch::TSearchSetup setup;
    TChessboard* node = nullptr;
    TMove moves[256] = {};
    int count = 0;

    void SetUp() override
    {
        g_calls.clear();
        g_behaviour = nullptr;
        g_unlisted.clear();
        SetFFMMemberLookupForTesting(&StandInLookup);
        // Position unreachable in a game (the rook h1 checks the king h8 with
        // White to move): the driver's stand-in members never look at it.
        ASSERT_TRUE(setup.SetUpUnchecked("7k/8/8/8/8/8/8/K6R w - - 0 1", 8, 2, 17));
    }
    void TearDown() override
    {
        SetFFMMemberLookupForTesting(nullptr);
        SetLevelWorkerStartFailureForTesting(-1);
        SetLevelSlotAllocationFailureForTesting(false);
        g_behaviour = nullptr;
        EXPECT_EQ(CountRunningLevelWorkers(), 0);
    }

    void Place(int moveCount, int cap)
    {
        TSearchContext& X = *setup.context;
        const WORD p = setup.root.m_shPliesLeft;
        node = &X.m_stacks.WritablePlyStack()[p + 1];
        *node = setup.root;
        node->m_pSearchContext = &X;
        node->m_pParent = nullptr;
        X.m_levelWorker.SetThreadCap(static_cast<BYTE>(cap));
        count = moveCount;
        for (int i = 0; i < count; ++i)
            moves[i] = MoveNumbered(i);
    }

    TSchedulerState& State() { return setup.problem->Run().m_schedulerState; }
    std::int16_t Branch() { return setup.context->m_placement.BranchId(); }

    // The level on its own thread; a level that does not end in time is
    // stopped for every branch and reported.
    TFFMHandOff RunGuarded(const TFFMVariant& v)
    {
        auto answer = std::async(std::launch::async, [&] {
            return StartMultithreadingLevelFFMVariant(v, *node, static_cast<BYTE>(count), moves, 0x4000);
        });
        if (answer.wait_for(Scaled(std::chrono::seconds(20))) != std::future_status::ready) {
            State().StopAll();
            answer.wait();
            ADD_FAILURE() << "the level did not end";
        }
        return answer.get();
    }

    // Every move dealt once, worker j holding moves j, j + n, j + 2n ...
    void ExpectDealt(int n)
    {
        ASSERT_EQ(g_calls.size(), static_cast<std::size_t>(n));
        std::vector<int> seen;
        for (const TMemberCall& call : g_calls) {
            ASSERT_FALSE(call.column.empty());
            const int j = call.column.front();
            for (std::size_t k = 0; k < call.column.size(); ++k)
                EXPECT_EQ(call.column[k], j + static_cast<int>(k) * n) << "worker " << j;
            seen.insert(seen.end(), call.column.begin(), call.column.end());
        }
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
};

// A worker that runs until a stop or an abort reaches it, then answers 0.
TSearchResult RunUntilStopped(TChessboard& node)
{
    const TSearchContext& X = *node.m_pSearchContext;
    const TSchedulerState& S = node.m_pProblem->Run().m_schedulerState;
    while (!S.IsStopFor(X.m_placement.BranchId()) && !X.m_pause.IsAborted())
        std::this_thread::yield();
    return SEARCH_NO_MATE;
}

// Every driver member of the list, with the variant it is compiled for.
struct TDriverMember {
    TFFMVariant variant;
    TFFMHandOff (*driver)(TChessboard&, BYTE, TMove*, WORD);
};
#define TQ_TEST_DRIVER_MEMBER(L, V, G, T, Q, D)                                                            \
    TDriverMember{TQ_FFM_VARIANT(L, V, G, T, Q, D), &StartMultithreadingLevelFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>},
const TDriverMember kDriverMembers[] = {TQ_FFM_NODE_VARIANTS(TQ_TEST_DRIVER_MEMBER)};
#undef TQ_TEST_DRIVER_MEMBER

TEST_F(TFFMLevelNode, EveryListedDriverWritesItsSixValuesAndItsWorkersReachTheirMember)
{
    static_assert(std::size(kDriverMembers) == kFFMNodeVariantCount);
    for (const TDriverMember& member : kDriverMembers) {
        const TFFMVariant& v = member.variant;
        g_calls.clear();
        Place(7, 3);
        EXPECT_EQ(member.driver(*node, static_cast<BYTE>(count), moves, 0x4000), TFFMHandOff::Answered(SEARCH_NO_MATE));
        ASSERT_EQ(g_calls.size(), 3U);
        for (const TMemberCall& call : g_calls) {
            EXPECT_TRUE(call.variant == v) << "level " << int{v.level} << " verify " << int{v.verify} << " depth "
                                           << v.quickerMateDepth << ": the worker ran level " << int{call.variant.level}
                                           << " verify " << int{call.variant.verify} << " depth " << call.variant.quickerMateDepth;
            EXPECT_EQ(call.nMoves, kFFMWorkerMoveLimit);
            EXPECT_EQ(call.handOverMode, 2);
        }
        ExpectDealt(3);
    }
}

// With the real lookup: a slot as each driver member fills it leads the
// worker to the node member of exactly those six values.
TEST_F(TFFMLevelNode, EverySlotAsItsDriverFillsItLeadsToItsOwnNodeMember)
{
    SetFFMMemberLookupForTesting(nullptr);
    const TFFMNodeMemberEntry* table = FFMNodeMemberTable();
    std::set<TFFMNodeMember> members;
    for (int i = 0; i < kFFMNodeVariantCount; ++i) {
        TMultithreadingLevelThreadFFM slot;
        WriteSlotVariant(slot, table[i].variant);
        EXPECT_TRUE(SlotVariantOf(slot) == table[i].variant);
        EXPECT_EQ(FindFFMNodeMember(SlotVariantOf(slot)), table[i].member) << "entry " << i;
        members.insert(table[i].member);
    }
    EXPECT_EQ(members.size(), static_cast<std::size_t>(kFFMNodeVariantCount)) << "two entries share a member";
}

TEST_F(TFFMLevelNode, ASlotVariantReadsBackAsWritten)
{
    for (const TFFMVariant& v : kListed) {
        TMultithreadingLevelThreadFFM slot;
        WriteSlotVariant(slot, v);
        EXPECT_TRUE(SlotVariantOf(slot) == v);
        EXPECT_EQ(slot.byVerifyHeuristics, v.verify == -1 ? 255 : v.verify);
    }
    TMultithreadingLevelThreadFFM slot;
    WriteSlotVariant(slot, TFFMVariant{2, -1, false, true, false, -11});
    EXPECT_EQ(static_cast<WORD>(slot.m_shLookForQuickerMateDepth), 0xFFF5);
}

TEST_F(TFFMLevelNode, ADriverWhoseMemberIsUnlistedStartsNoWorker)
{
    Place(6, 3);
    // The depths of the verdict nodes' drivers, and a pre-stage depth at another level.
    for (const TFFMVariant v : {TFFMVariant{4, 1, false, true, false, 3}, TFFMVariant{4, 0, false, true, false, 0},
                                TFFMVariant{3, 1, false, true, false, -11}}) {
        ASSERT_FALSE(IsListedFFMVariant(v));
        EXPECT_EQ(StartMultithreadingLevelFFMVariant(v, *node, static_cast<BYTE>(count), moves, 0x7FFF), TFFMHandOff::NotStarted());
    }
    g_unlisted.insert(kListed[0]);
    EXPECT_EQ(StartMultithreadingLevelFFMVariant(kListed[0], *node, static_cast<BYTE>(count), moves, 0x7FFF), TFFMHandOff::NotStarted());
    EXPECT_TRUE(g_calls.empty());
}

// A slot as a driver fills it, run by the thread procedure on this thread.
struct TSlotRun {
    TMultithreadingLevelThreadFFM slot;
    TMove column[2] = {MoveNumbered(0), MoveNumbered(2)};

    unsigned Run(TChessboard& searched, const TFFMVariant& v)
    {
        WriteSlotVariant(slot, v);
        slot.pSearchedPosition = &searched;
        slot.byMoveCount = 2;
        slot.pMoves = column;
        slot.state.store(kSlotRunning);
        return FindMateMultithreadingLevelThreadProcFFM(&slot);
    }
};

TEST_F(TFFMLevelNode, ASlotWithAnUnlistedCombinationEndsItsWorkerWithoutVerdict)
{
    Place(2, 1);
    g_behaviour = [](int, TChessboard&) { return SEARCH_MATE; };
    const TFFMVariant unlisted[] = {
        {10, 1, false, true, false, 9}, {3, 2, false, true, false, 9}, {3, 0, false, true, false, -11},
        {3, -1, true, false, true, 3},  {7, 1, false, true, false, 0},
    };
    setup.context->m_plyMoves.SetRepetitionWord(node->m_shPliesLeft, 77);
    for (const TFFMVariant& v : unlisted) {
        TSlotRun run;
        setup.context->m_handOver.ConsumeHandOver();
        EXPECT_EQ(run.Run(*node, v), 1U);
        EXPECT_EQ(run.slot.result.load(), SEARCH_INTERRUPTED) << "level " << int{v.level} << " depth " << v.quickerMateDepth;
        EXPECT_EQ(run.slot.state.load(), kSlotDone);
        EXPECT_EQ(run.slot.resultWord.load(), 77);
        EXPECT_EQ(setup.context->m_handOver.HandOverMode(), 0) << "nothing was handed over";
    }
    EXPECT_TRUE(g_calls.empty());
    // A listed one runs its member and publishes its answer.
    TSlotRun run;
    run.Run(*node, kListed[1]);
    EXPECT_EQ(run.slot.result.load(), SEARCH_MATE);
    ASSERT_EQ(g_calls.size(), 1U);
    EXPECT_EQ(g_calls.front().column, (std::vector<int>{0, 2}));
}

// What the thread procedure refuses before any member runs, and the text the
// solve keeps: the level is tested first, then the VerifyHeuristics byte, then
// the level entry's depth. No member searched the column: no verdict.
TEST_F(TFFMLevelNode, ARefusedSlotEndsInterruptedAndTheSolveKeepsTheProceduresText)
{
    const std::string level = "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for bAllowExceptions";
    const std::string verify = "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for VerifyHeuristics";
    const std::string depth =
        "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth";
    struct TRefusal {
        BYTE level;
        BYTE verifyByte;
        short depth;
        std::string text;
    };
    const TRefusal refusals[] = {
        {10, 1, 9, level},      {10, 255, 11, level},   {255, 0, 9, level},   {10, 2, 3, level},
        {0, 2, 9, verify},      {3, 0x80, 9, verify},   {4, 254, 3, verify},  {9, 0xFE, 9, verify},
        {4, 1, 3, depth},       {6, 255, 7, depth},
    };
    Place(2, 1);
    g_behaviour = [](int, TChessboard&) { return SEARCH_MATE; };
    setup.context->m_plyMoves.SetRepetitionWord(node->m_shPliesLeft, 77);
    for (const TRefusal& r : refusals) {
        TMultithreadingLevelThreadFFM slot;
        WriteSlotVariant(slot, kListed[0]);
        slot.byFFMLevel = r.level;
        slot.byVerifyHeuristics = r.verifyByte;
        slot.m_shLookForQuickerMateDepth = r.depth;
        TMove column[2] = {MoveNumbered(0), MoveNumbered(2)};
        slot.pSearchedPosition = node;
        slot.byMoveCount = 2;
        slot.pMoves = column;
        slot.state.store(kSlotRunning);
        setup.context->m_handOver.ConsumeHandOver();
        const std::string where = "level " + std::to_string(r.level) + " byte " + std::to_string(r.verifyByte) +
                                  " depth " + std::to_string(r.depth);
        EXPECT_EQ(FindMateMultithreadingLevelThreadProcFFM(&slot), 1U) << where;
        EXPECT_EQ(slot.result.load(), SEARCH_INTERRUPTED) << where;
        EXPECT_EQ(slot.state.load(), kSlotDone) << where;
        EXPECT_EQ(slot.resultWord.load(), 77) << where;
        EXPECT_EQ(setup.context->m_handOver.HandOverMode(), 0) << where << ": nothing was handed over";
        EXPECT_EQ(setup.problem->Run().m_workerFailure.Take().value_or("no failure"), r.text) << where;
    }
    EXPECT_TRUE(g_calls.empty());
    // The three VerifyHeuristics bytes of a listed row pass the procedure and keep no failure.
    State().SetNormal();
    for (const signed char verify : {-1, 0, 1}) {
        TFFMVariant v = kListed[0];
        v.verify = verify;
        ASSERT_TRUE(IsListedFFMVariant(v));
        TSlotRun run;
        run.Run(*node, v);
        EXPECT_EQ(run.slot.result.load(), SEARCH_MATE) << "VerifyHeuristics " << int{verify};
        EXPECT_FALSE(setup.problem->Run().m_workerFailure.Take().has_value()) << "VerifyHeuristics " << int{verify};
    }
    EXPECT_EQ(g_calls.size(), 3U);
}

TEST_F(TFFMLevelNode, AnAbortedSlotLeavesEverythingAsItWas)
{
    Place(2, 1);
    TMultithreadingLevelThreadFFM slot;
    WriteSlotVariant(slot, kListed[0]);
    slot.pSearchedPosition = node;
    slot.state.store(kSlotAbort);
    setup.context->m_handOver.ConsumeHandOver();
    EXPECT_EQ(FindMateMultithreadingLevelThreadProcFFM(&slot), 1U);
    EXPECT_EQ(slot.result.load(), kSlotNoResult);
    EXPECT_EQ(slot.state.load(), kSlotAbort);
    EXPECT_EQ(setup.context->m_handOver.HandOverMode(), 0);
    EXPECT_TRUE(g_calls.empty());
}

// Long lists over many workers: the columns need more entries than the
// candidate list's 248 (190 over 63 reach entry 250).
TEST_F(TFFMLevelNode, LongDealsOverManyWorkersStayInsideTheirTable)
{
    for (const auto& [moveCount, workers] : {std::pair{190, 63}, std::pair{200, 64}, std::pair{248, 64}}) {
        g_calls.clear();
        Place(moveCount, workers);
        EXPECT_EQ(RunGuarded(kListed[2]), TFFMHandOff::Answered(SEARCH_NO_MATE));
        ExpectDealt(workers);
        std::vector<TMove> table(static_cast<std::size_t>(workers) * ((moveCount + workers - 1) / workers));
        std::vector<BYTE> counts(static_cast<std::size_t>(workers));
        const int z = DealMovesToColumns(moves, moveCount, workers, table.data(), counts.data());
        EXPECT_EQ(table.size(), static_cast<std::size_t>(workers * z));
        EXPECT_GT(table.size(), 248U);
    }
}

TEST_F(TFFMLevelNode, BranchIdsThatWouldPassSixteenBitsStartNoWorker)
{
    // Four workers of branch b get 4 + 4b ... 7 + 4b: 8190 still fits, 8191 does not.
    Place(8, 4);
    setup.context->m_placement.SetBranchId(8190);
    EXPECT_EQ(RunGuarded(kListed[0]), TFFMHandOff::Answered(SEARCH_NO_MATE));
    ASSERT_EQ(g_calls.size(), 4U);
    std::set<std::int16_t> ids;
    for (const TMemberCall& call : g_calls)
        ids.insert(call.branch);
    EXPECT_EQ(ids, (std::set<std::int16_t>{32764, 32765, 32766, 32767}));
    g_calls.clear();
    setup.context->m_placement.SetBranchId(8191);
    EXPECT_EQ(RunGuarded(kListed[0]), TFFMHandOff::NotStarted());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TFFMLevelNode, NoThreadsPerLevelStartsNoWorker)
{
    Place(8, 0);
    EXPECT_EQ(RunGuarded(kListed[0]), TFFMHandOff::NotStarted());
    EXPECT_TRUE(g_calls.empty());
}

// Slots that cannot be had: the failure reaches the node's caller before
// any thread exists, and nothing of the level is left.
TEST_F(TFFMLevelNode, SlotsThatCannotBeHadReachTheCallerAsAnAllocationFailure)
{
    Place(8, 4);
    SetLevelSlotAllocationFailureForTesting(true);
    EXPECT_THROW(StartMultithreadingLevelFFMVariant(kListed[0], *node, static_cast<BYTE>(count), moves, 0x4000), std::bad_alloc);
    SetLevelSlotAllocationFailureForTesting(false);
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(RunGuarded(kListed[0]), TFFMHandOff::Answered(SEARCH_NO_MATE)) << "the next level starts as before";
}

TEST_F(TFFMLevelNode, FailedStartsLeaveNothingRunningAndTheMovesToTheNode)
{
    Place(8, 4);
    for (int failing : {0, 2, 3}) {
        SetLevelWorkerStartFailureForTesting(failing);
        EXPECT_EQ(RunGuarded(kListed[0]), TFFMHandOff::NotStarted()) << "worker " << failing;
        EXPECT_EQ(CountRunningLevelWorkers(), 0);
    }
    EXPECT_TRUE(g_calls.empty()) << "an aborted worker searched";
}

TEST_F(TFFMLevelNode, AStopPendingAtEntryStartsNothing)
{
    Place(8, 4);
    for (std::int16_t owner : {kAllBranches, Branch()}) {
        State().Set(SCHEDULER_STOP, owner);
        EXPECT_EQ(RunGuarded(kListed[0]), TFFMHandOff::Answered(SEARCH_NO_MATE));
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TFFMLevelNode, AMateStopsTheOthersAndWhatWasInForceComesBack)
{
    struct Case {
        std::uint8_t state;
        std::int16_t owner;
    };
    // Normal, a user's pause, and a reorder request of another branch.
    for (const Case c : {Case{SCHEDULER_NORMAL, kAllBranches}, Case{SCHEDULER_PAUSE, kAllBranches}, Case{SCHEDULER_REORDER, 555}}) {
        g_calls.clear();
        Place(8, 4);
        if (c.state == SCHEDULER_REORDER)
            State().RequestReorder(c.owner, 3, 0);
        else
            State().Set(c.state, c.owner);
        g_behaviour = [](int worker, TChessboard& node) { return worker == 1 ? SEARCH_MATE : RunUntilStopped(node); };
        EXPECT_EQ(RunGuarded(kListed[3]), TFFMHandOff::Answered(SEARCH_MATE));
        EXPECT_EQ(State().State(), c.state);
        EXPECT_EQ(State().Owner(), c.owner);
        EXPECT_EQ(g_calls.size(), 4U);
    }
}

// Mates in the level while a stop of another branch is pending; that stop
// becomes one of the node's own branch (the driver above stops this node).
// The level passes it on to its workers and answers the mate, the stop
// standing (the node's thread unwinds for it).
TEST_F(TFFMLevelNode, AStopOfTheOwnBranchMetAfterAMateIsServedWithoutDeadlock)
{
    Place(8, 4);
    State().Set(SCHEDULER_STOP, 999);
    std::atomic<bool> bMated{false};
    g_behaviour = [&bMated](int worker, TChessboard& node) {
        if (worker == 0) {
            bMated = true;
            return SEARCH_MATE;
        }
        return RunUntilStopped(node);
    };
    auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[4]); });
    while (!bMated.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    State().Set(SCHEDULER_STOP, Branch());
    EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_MATE)) << "a worker's mate stays the level's answer";
    EXPECT_TRUE(State().IsStopOfBranch(Branch()));
}

// A mate while another branch's stop stands: the level waits that stop out
// (never overwriting it, stopping none of its workers meanwhile) until its
// holder lifts it, then stops the others and answers the mate. A stop for one
// branch that nothing lifts keeps the level waiting until a stop for all,
// and the mate is still the level's answer.
TEST_F(TFFMLevelNode, AMateWaitsOutAnotherBranchsStopUntilItIsLifted)
{
    for (const bool bLifted : {true, false}) {
        g_calls.clear();
        State().SetNormal();
        Place(8, 4);
        State().Set(SCHEDULER_STOP, 999);
        std::atomic<bool> bMated{false};
        g_behaviour = [&bMated](int worker, TChessboard& node) {
            if (worker == 0) {
                bMated = true;
                return SEARCH_MATE;
            }
            return RunUntilStopped(node);
        };
        auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[5]); });
        while (!bMated.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::string what = bLifted ? "lifted by its holder" : "never lifted";
        EXPECT_TRUE(State().IsStopOfBranch(999)) << what << ": another branch's stop was overwritten";
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
            << what << ": the level ended while its workers searched";
        if (bLifted)
            State().ReleaseBranchStop();
        else
            State().StopAll();
        EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_MATE)) << what;
        if (bLifted) {
            EXPECT_EQ(State().State(), SCHEDULER_NORMAL) << what << ": what was in force before the worker's stop";
        } else {
            EXPECT_TRUE(State().IsStopForAll()) << what;
        }
    }
}

// The node's branch is stopped while its workers search; the first worker,
// as it ends, meets the node's branch stopped again (as when the driver above
// aims at it once more). Every worker is stopped and the stop goes back to
// the node's branch.
TEST_F(TFFMLevelNode, AStopOfTheOwnBranchReachesEveryWorkerEvenWhenAimedAgain)
{
    Place(8, 4);
    std::atomic<int> started{0};
    g_behaviour = [this, &started](int worker, TChessboard& node) {
        ++started;
        const TSearchResult r = RunUntilStopped(node);
        if (worker == 0)
            State().Set(SCHEDULER_STOP, Branch());
        return r;
    };
    auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[5]); });
    while (started.load() < 4)
        std::this_thread::yield();
    State().Set(SCHEDULER_STOP, Branch());
    EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_INTERRUPTED)) << "the node's thread gave up for its branch's stop";
    EXPECT_TRUE(State().IsStopOfBranch(Branch()));
    EXPECT_EQ(g_calls.size(), 4U);
}

TEST_F(TFFMLevelNode, AnAbortOfTheNodesThreadReachesTheWorkers)
{
    Place(8, 4);
    std::atomic<int> started{0};
    g_behaviour = [&started](int, TChessboard& node) {
        ++started;
        return RunUntilStopped(node);
    };
    auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[6]); });
    while (started.load() < 4)
        std::this_thread::yield();
    setup.context->m_pause.Abort();
    EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_NO_MATE));
    EXPECT_EQ(State().State(), SCHEDULER_NORMAL);
}

// The node's thread sleeps while its workers search: it is woken by what it
// waits for (a worker's end, a stop, an abort), not by a timer. Held for 300 ms
// by its workers, a thread that looked every millisecond would count a
// voluntary switch at each look; this one counts a few, for its thread
// starts and its one sleep, however long the hold.
TEST_F(TFFMLevelNode, TheNodesThreadSleepsUntilAWorkerEndsWithoutLookingAgainMeanwhile)
{
    Place(8, 4);
    std::atomic<int> started{0};
    std::atomic<bool> bRelease{false};
    g_behaviour = [&](int, TChessboard&) {
        ++started;
        while (!bRelease.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return SEARCH_NO_MATE;
    };
    auto answer = std::async(std::launch::async, [&] {
        rusage before{};
        ::getrusage(RUSAGE_THREAD, &before);
        const TFFMHandOff handOff =
            StartMultithreadingLevelFFMVariant(kListed[6], *node, static_cast<BYTE>(count), moves, 0x4000);
        rusage after{};
        ::getrusage(RUSAGE_THREAD, &after);
        return std::make_pair(handOff, after.ru_nvcsw - before.ru_nvcsw);
    });
    while (started.load() < 4)
        std::this_thread::yield();
    // The hold the workers keep; nothing is measured against it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bRelease.store(true);
    const auto [handOff, switches] = answer.get();
    EXPECT_EQ(handOff, TFFMHandOff::Answered(SEARCH_NO_MATE));
    EXPECT_EQ(g_calls.size(), 4U);
    EXPECT_LT(switches, 30) << "the node's thread woke again and again while its workers searched";
}

// A node of the worker placed a stop on the worker's branch (its quantum):
// the worker gives back that stop and nothing else.
TEST_F(TFFMLevelNode, TheQuantumGivesBackOnlyTheWorkersOwnStop)
{
    Place(2, 1);
    setup.context->m_placement.SetBranchId(12);
    struct Case {
        std::uint8_t state;
        std::int16_t owner;
        std::uint8_t after;
    };
    const Case cases[] = {
        {SCHEDULER_STOP, 12, SCHEDULER_NORMAL},
        {SCHEDULER_STOP, 13, SCHEDULER_STOP},
        {SCHEDULER_STOP, kAllBranches, SCHEDULER_STOP},
        {SCHEDULER_PAUSE, kAllBranches, SCHEDULER_PAUSE},
        {SCHEDULER_REORDER, 12, SCHEDULER_REORDER},
    };
    for (const Case& c : cases) {
        g_behaviour = [this, c](int, TChessboard&) {
            State().Set(c.state, c.owner);
            setup.context->m_progressReport.NoteBranchStopHeld();
            return SEARCH_NO_MATE;
        };
        TSlotRun run;
        run.Run(*node, kListed[0]);
        EXPECT_EQ(State().State(), c.after) << "state " << int{c.state} << " owner " << c.owner;
        EXPECT_EQ(State().Owner(), c.owner);
        EXPECT_FALSE(setup.context->m_progressReport.HoldsBranchStop());
    }
}

// How many workers a level starts and how its columns lie: no more than
// the moves, the threads per level and 64; a saved thread count between 2
// and that number takes its place.
TEST_F(TFFMLevelNode, TheWorkersAndTheirColumnsFollowTheDeal)
{
    struct Case {
        int moveCount;
        int cap;
        unsigned saved;
        int workers;
    };
    const Case cases[] = {
        {3, 8, 0, 3}, {10, 4, 0, 4}, {100, 100, 0, 64}, {7, 3, 0, 3},
        {10, 8, 3, 3}, {10, 8, 1, 8}, {5, 8, 6, 5},   {10, 8, 0, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountLevelWorkers(c.moveCount, c.cap, c.saved), c.workers)
            << c.moveCount << " moves, " << c.cap << " per level, saved " << c.saved;
        if (c.saved != 0)
            continue;
        g_calls.clear();
        Place(c.moveCount, c.cap);
        EXPECT_EQ(RunGuarded(kListed[7]), TFFMHandOff::Answered(SEARCH_NO_MATE));
        ExpectDealt(c.workers);
    }
    // Ten moves over four workers: columns of three at entries 0, 3, 6 and 9,
    // the last two holding two moves each; seven over three leave entries 5
    // and 8 unwritten.
    struct Columns {
        int moveCount;
        int workers;
        int z;
        std::vector<int> counts;
        std::vector<int> entries; // move index per table entry, -1 unwritten
    };
    const Columns columns[] = {
        {10, 4, 3, {3, 3, 2, 2}, {0, 4, 8, 1, 5, 9, 2, 6, -1, 3, 7, -1}},
        {7, 3, 3, {3, 2, 2}, {0, 3, 6, 1, 4, -1, 2, 5, -1}},
        {3, 3, 1, {1, 1, 1}, {0, 1, 2}},
    };
    for (const Columns& c : columns) {
        TMove list[16];
        for (int i = 0; i < c.moveCount; ++i)
            list[i] = MoveNumbered(i);
        std::vector<TMove> table(c.entries.size(), MoveNumbered(200));
        std::vector<BYTE> counts(static_cast<std::size_t>(c.workers), 99);
        EXPECT_EQ(DealMovesToColumns(list, c.moveCount, c.workers, table.data(), counts.data()), c.z);
        for (int k = 0; k < c.workers; ++k)
            EXPECT_EQ(counts[static_cast<std::size_t>(k)], c.counts[static_cast<std::size_t>(k)]) << "column " << k;
        for (std::size_t e = 0; e < c.entries.size(); ++e)
            EXPECT_EQ(table[e].from, c.entries[e] < 0 ? 200 : c.entries[e]) << c.moveCount << " moves, entry " << e;
    }
}

// The workers' answers folded into the level's: an interrupted worker among
// workers without a mate leaves the level interrupted (never no mate), a
// mate decides whatever the others answer, and an open answer among no
// mates stays open.
TEST_F(TFFMLevelNode, AnInterruptedWorkerAmongNoMatesLeavesTheLevelInterrupted)
{
    struct TCase {
        std::vector<TSearchResult> workers;
        TSearchResult level;
    };
    const std::vector<TCase> cases = {
        {{SEARCH_NO_MATE, SEARCH_INTERRUPTED, SEARCH_NO_MATE, SEARCH_NO_MATE}, SEARCH_INTERRUPTED},
        {{SEARCH_INTERRUPTED, SEARCH_NO_MATE, SEARCH_NO_MATE, SEARCH_NO_MATE}, SEARCH_INTERRUPTED},
        {{SEARCH_NO_MATE, SEARCH_NO_MATE, SEARCH_NO_MATE, SEARCH_INTERRUPTED}, SEARCH_INTERRUPTED},
        {{SEARCH_REPETITION, SEARCH_INTERRUPTED, SEARCH_DOUBTFUL, SEARCH_NO_MATE}, SEARCH_INTERRUPTED},
        {{SEARCH_INTERRUPTED, SEARCH_MATE, SEARCH_NO_MATE, SEARCH_INTERRUPTED}, SEARCH_MATE},
        {{SEARCH_NO_MATE, SEARCH_FORCING_DEPTH_END, SEARCH_NO_MATE, SEARCH_NO_MATE}, SEARCH_FORCING_DEPTH_END},
        {{SEARCH_NO_MATE, SEARCH_NO_MATE, SEARCH_NO_MATE, SEARCH_NO_MATE}, SEARCH_NO_MATE},
    };
    for (const TCase& c : cases) {
        g_calls.clear();
        Place(4, 4);
        g_behaviour = [&c](int worker, TChessboard&) {
            return worker >= 0 && worker < 4 ? c.workers[static_cast<std::size_t>(worker)] : SEARCH_NO_MATE;
        };
        const TFFMHandOff answer = RunGuarded(kListed[7]);
        EXPECT_EQ(answer, TFFMHandOff::Answered(c.level)) << int{ResultCode(c.workers[0])} << " " << int{ResultCode(c.workers[1])} << " " << int{ResultCode(c.workers[2])} << " "
                                   << int{ResultCode(c.workers[3])};
        EXPECT_NE(answer.result == SEARCH_MATE, c.level != SEARCH_MATE);
    }
    g_behaviour = nullptr;
}

// A worker whose search throws (memory, a register error) has searched
// nothing: the level gives no verdict for its moves (interrupted, never "no
// mate"), the solve is stopped and keeps the error. A mate another worker
// proved still stands.
TEST_F(TFFMLevelNode, AWorkerWhoseSearchThrowsGivesTheLevelNoVerdict)
{
    struct TCase {
        int workers;
        int thrower;
        TSearchResult others;
        TSearchResult level;
    };
    const TCase cases[] = {
        {1, 0, SEARCH_NO_MATE, SEARCH_INTERRUPTED},
        {4, 2, SEARCH_NO_MATE, SEARCH_INTERRUPTED},
        {4, 0, SEARCH_NO_MATE, SEARCH_INTERRUPTED},
        {4, 3, SEARCH_MATE, SEARCH_MATE},
    };
    for (const TCase& c : cases) {
        g_calls.clear();
        State().SetNormal();
        Place(8, c.workers);
        g_behaviour = [&c](int worker, TChessboard&) -> TSearchResult {
            if (worker == c.thrower)
                throw std::bad_alloc();
            return c.others;
        };
        const TFFMHandOff answer = RunGuarded(kListed[4]);
        const std::string where = std::to_string(c.workers) + " workers, worker " + std::to_string(c.thrower) + " throws";
        EXPECT_EQ(answer, TFFMHandOff::Answered(c.level)) << where << ": answered " << int{ResultCode(answer.result)};
        EXPECT_TRUE(State().IsStopForAll()) << where;
        EXPECT_EQ(setup.problem->Run().m_workerFailure.Take().value_or("no failure"), "Out of memory.") << where;
    }
    g_behaviour = nullptr;
    State().SetNormal();
}

// Worker k of a level gets the first child branch id plus k, with one or
// two full moves played below the search's start.
TEST_F(TFFMLevelNode, EachWorkerSearchesUnderTheFirstChildBranchPlusItsIndex)
{
    struct Case {
        WORD pliesBelowStart;
        std::int16_t branch;
        std::int16_t first;
    };
    // Four per level: one move played, branch 2: 4 + 2 * 4; two moves,
    // branch 5: 20 + (5 - 4) * 4.
    for (const Case c : {Case{2, 2, 12}, Case{4, 5, 24}, Case{0, 0, 4}}) {
        g_calls.clear();
        Place(6, 4);
        node->m_shPliesAtStart = static_cast<WORD>(node->m_shPliesLeft + c.pliesBelowStart);
        setup.context->m_placement.SetBranchId(c.branch);
        EXPECT_EQ(RunGuarded(kListed[8]), TFFMHandOff::Answered(SEARCH_NO_MATE));
        ASSERT_EQ(g_calls.size(), 4U);
        for (const TMemberCall& call : g_calls)
            EXPECT_EQ(call.branch, c.first + call.column.front()) << "branch " << c.branch << ", worker " << call.column.front();
    }
}

// The move counts and lists of the plies above the node: the first worker's
// clone keeps them, the later clones start without them, and the node's own
// context keeps them for its callers.
TEST_F(TFFMLevelNode, OnlyTheFirstWorkerKeepsTheListsAboveTheNode)
{
    Place(8, 4);
    const WORD above = static_cast<WORD>(node->m_shPliesLeft + 1);
    TMove line[3] = {MoveNumbered(40), MoveNumbered(41), MoveNumbered(42)};
    setup.context->m_plyMoves.ListMoves(above, line, 3);
    std::mutex lock;
    std::vector<std::pair<int, int>> seen; // worker, count above the node
    g_behaviour = [&](int worker, TChessboard& position) {
        const TSearchContext& X = *position.m_pSearchContext;
        std::lock_guard<std::mutex> held(lock);
        seen.emplace_back(worker, X.m_plyMoves.MoveList(above) != nullptr ? X.m_plyMoves.MoveCount(above) : -1);
        return SEARCH_NO_MATE;
    };
    EXPECT_EQ(RunGuarded(kListed[9]), TFFMHandOff::Answered(SEARCH_NO_MATE));
    ASSERT_EQ(seen.size(), 4U);
    for (const auto& [worker, kept] : seen)
        EXPECT_EQ(kept, worker == 0 ? 3 : -1) << "worker " << worker;
    EXPECT_EQ(setup.context->m_plyMoves.MoveCount(above), 3);
    EXPECT_EQ(setup.context->m_plyMoves.MoveList(above), line);
}

// What the progress reporter was told of ended workers.
std::mutex g_endedLock;
std::vector<std::pair<const TChessboard*, const char*>> g_ended;
std::atomic<int> g_searching{0};
std::atomic<int> g_searchingAtFirstReport{-1};
void RecordEndedWorker(const TChessboard* position, const char* key)
{
    std::lock_guard<std::mutex> lock(g_endedLock);
    if (g_ended.empty())
        g_searchingAtFirstReport = g_searching.load();
    g_ended.emplace_back(position, key);
}

// However a level ends (every worker without a mate, a mate, a stop of the
// node's branch), the reporter hears once of each worker, in slot order,
// with no position and the worker's key, after the last worker has ended.
TEST_F(TFFMLevelNode, TheReporterHearsOfEveryWorkerOnceAfterAllHaveEnded)
{
    enum class End { NoMate, Mate, OwnBranchStop };
    for (const End end : {End::NoMate, End::Mate, End::OwnBranchStop}) {
        g_calls.clear();
        g_ended.clear();
        g_searching = 0;
        g_searchingAtFirstReport = -1;
        State().SetNormal();
        Place(8, 4);
        std::mutex lock;
        std::vector<const char*> keys(4, nullptr);
        g_behaviour = [&](int worker, TChessboard& position) {
            ++g_searching;
            {
                std::lock_guard<std::mutex> held(lock);
                keys[static_cast<std::size_t>(worker)] = reinterpret_cast<const char*>(position.m_pSearchContext->m_stacks.PlyStack());
            }
            TSearchResult r = SEARCH_NO_MATE;
            if (end == End::Mate && worker == 1)
                r = SEARCH_MATE;
            else if (end != End::NoMate)
                r = RunUntilStopped(position);
            --g_searching;
            return r;
        };
        g_pfnProgressCallback.store(&RecordEndedWorker);
        auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[10]); });
        if (end == End::OwnBranchStop) {
            while (g_searching.load() < 4)
                std::this_thread::yield();
            State().Set(SCHEDULER_STOP, Branch());
        }
        EXPECT_EQ(answer.get(), TFFMHandOff::Answered(end == End::Mate ? SEARCH_MATE : end == End::OwnBranchStop ? SEARCH_INTERRUPTED : SEARCH_NO_MATE));
        g_pfnProgressCallback.store(nullptr);
        ASSERT_EQ(g_ended.size(), 4U);
        EXPECT_EQ(g_searchingAtFirstReport.load(), 0) << "reported while a worker searched";
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(g_ended[i].first, nullptr);
            EXPECT_EQ(g_ended[i].second, keys[i]) << "worker " << i;
        }
    }
}

// A reporter removed while the level tells of its ended workers hears of
// no further worker.
void RecordOneEndedWorkerAndLeave(const TChessboard* position, const char* key)
{
    RecordEndedWorker(position, key);
    g_pfnProgressCallback.store(nullptr);
}

TEST_F(TFFMLevelNode, AReporterRemovedMeanwhileHearsOfNoFurtherWorker)
{
    g_ended.clear();
    Place(8, 4);
    g_pfnProgressCallback.store(&RecordOneEndedWorkerAndLeave);
    EXPECT_EQ(RunGuarded(kListed[15]), TFFMHandOff::Answered(SEARCH_NO_MATE));
    g_pfnProgressCallback.store(nullptr);
    EXPECT_EQ(g_ended.size(), 1U);
}

// The scheduler state while the workers search: only a stop of exactly the
// node's branch is handed down; a stop for all reaches the workers by
// itself; a stop of another branch lets the polling go on.
TEST_F(TFFMLevelNode, OnlyAStopOfTheNodesOwnBranchIsHandedDown)
{
    // A stop for all: the workers end by themselves, the stop stands.
    {
        Place(8, 4);
        std::atomic<int> started{0};
        std::mutex lock;
        std::vector<std::int16_t> owners;
        g_behaviour = [&](int, TChessboard& position) {
            ++started;
            const TSearchResult r = RunUntilStopped(position);
            std::lock_guard<std::mutex> held(lock);
            owners.push_back(State().Owner());
            return r;
        };
        auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[11]); });
        while (started.load() < 4)
            std::this_thread::yield();
        State().StopAll();
        EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_NO_MATE));
        EXPECT_TRUE(State().IsStopForAll());
        for (const std::int16_t owner : owners)
            EXPECT_EQ(owner, kAllBranches) << "a stop was aimed at a worker";
    }
    // A stop of another branch: nothing is handed down, the stop stays
    // untouched until the workers are stopped for all.
    {
        g_calls.clear();
        State().SetNormal();
        Place(8, 4);
        std::atomic<int> started{0};
        g_behaviour = [&](int, TChessboard& position) {
            ++started;
            return RunUntilStopped(position);
        };
        auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[12]); });
        while (started.load() < 4)
            std::this_thread::yield();
        State().Set(SCHEDULER_STOP, 777);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(State().IsStopOfBranch(777));
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "the level ended";
        State().StopAll();
        EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_NO_MATE));
    }
    // A stop for all that comes while the first worker is being stopped:
    // no later worker is aimed at, and the stop for all stands.
    {
        g_calls.clear();
        State().SetNormal();
        Place(8, 4);
        std::atomic<int> started{0};
        std::mutex lock;
        std::vector<std::pair<int, std::int16_t>> owners;
        g_behaviour = [&](int worker, TChessboard& position) {
            ++started;
            const TSearchResult r = RunUntilStopped(position);
            {
                std::lock_guard<std::mutex> held(lock);
                owners.emplace_back(worker, State().Owner());
            }
            if (worker == 0)
                State().StopAll();
            return r;
        };
        auto answer = std::async(std::launch::async, [&] { return RunGuarded(kListed[13]); });
        while (started.load() < 4)
            std::this_thread::yield();
        State().Set(SCHEDULER_STOP, Branch());
        EXPECT_EQ(answer.get(), TFFMHandOff::Answered(SEARCH_INTERRUPTED)) << "the node's thread gave up for its branch's stop";
        EXPECT_TRUE(State().IsStopForAll());
        ASSERT_EQ(owners.size(), 4U);
        for (const auto& [worker, owner] : owners) {
            if (worker != 0) {
                EXPECT_EQ(owner, kAllBranches) << "worker " << worker << " was aimed at";
            }
        }
    }
}

// One worker that mates: nothing is left to stop, and the scheduler state
// is as it was.
TEST_F(TFFMLevelNode, ALoneWorkersMateLeavesTheSchedulerStateAlone)
{
    Place(1, 4);
    State().Set(SCHEDULER_STOP, 321);
    g_behaviour = [](int, TChessboard&) { return SEARCH_MATE; };
    EXPECT_EQ(RunGuarded(kListed[14]), TFFMHandOff::Answered(SEARCH_MATE));
    EXPECT_TRUE(State().IsStopOfBranch(321));
    ASSERT_EQ(g_calls.size(), 1U);
}

// The real node members with their levels: a node deep enough below the
// search's start hands its candidates to four workers of a level, and its
// answer is the one it gives searching alone.
struct TRealNode {
    matesearch::TSearchSetup setup;
    TChessboard* node = nullptr;

    bool SetUp(const std::string& fen, int level, int levels)
    {
        // Thirteen plies left, two below the start: one level may start here.
        if (!setup.SetUp(fen, 7, 1, 15))
            return false;
        setup.problem->m_bFullSearch = 1;
        setup.problem->m_byMultithreadingLevels = static_cast<BYTE>(levels);
        TSearchContext& X = *setup.context;
        X.m_forcedMateState.SetForcedMateLevel(static_cast<BYTE>(level));
        X.m_levelWorker.SetThreadCap(4);
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        node = &X.m_stacks.WritablePlyStack()[setup.root.m_shPliesLeft + 1];
        *node = setup.root;
        node->m_pSearchContext = &X;
        node->m_pParent = nullptr;
        return true;
    }
};

TEST(FFMLevelWithRealMembers, ANodeThatHandsOffAnswersAsItDoesAlone)
{
    SetFFMMemberLookupForTesting(nullptr);
    // Mates in six and more, beyond the quicker-mate test, and mates in three:
    // the node hands off whenever its quicker-mate test finds nothing.
    auto rows = matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv");
    const auto threes = matesearch::LoadDirectMates(3);
    rows.insert(rows.end(), threes.begin(), threes.begin() + 4);
    TakePeakRunningLevelWorkers();
    int mates = 0;
    for (const auto& row : rows) {
        for (int level : {0, 1, 2}) {
            const TFFMVariant v{static_cast<BYTE>(level), 1, false, true, false, 9};
            TRealNode alone;
            ASSERT_TRUE(alone.SetUp(row.fen, level, 0)) << row.fen;
            const TSearchResult expected = RunFindMateFFM(v, *alone.node, 0x7FFF);
            TRealNode shared;
            ASSERT_TRUE(shared.SetUp(row.fen, level, 2));
            auto answer = std::async(std::launch::async, [&] { return RunFindMateFFM(v, *shared.node, 0x7FFF); });
            if (answer.wait_for(Scaled(std::chrono::seconds(60))) != std::future_status::ready) {
                shared.setup.problem->Run().m_schedulerState.StopAll();
                answer.wait();
                FAIL() << row.fen << " level " << level << " did not end";
            }
            EXPECT_EQ(answer.get(), expected) << row.fen << " level " << level;
            mates += expected == SEARCH_MATE ? 1 : 0;
        }
    }
    EXPECT_EQ(CountRunningLevelWorkers(), 0);
    EXPECT_GT(TakePeakRunningLevelWorkers(), 1) << "no node handed off";
    EXPECT_GT(mates, 0) << "no member found a mate: the comparison shows little";
}

} // namespace
