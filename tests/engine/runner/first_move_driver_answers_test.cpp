// The first-move driver's own answer, its known keys and its end: called
// directly on a start position leased a context, as the engine entry calls
// it, with the workers asked for every key.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/legality.h"
#include "board/move_text.h"
#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/solve_run_start.h"
#include "engine/runner/solve_settings.h"
#include "engine/heuristics/selection/first_move_support.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "engine/search/heur_params.h"
#include "engine/search/problem_records.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_mode.h"
#include "platform/thread_pool.h"
#include "platform/ticks.h"
#include "platform/timer_service.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "problems/node_counting.h"
#include "engine/search/global_register_entries.h"
#include "registers/global/global_register.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/krk_two_key_mate.h"
#include "support/solve_mode_setup.h"
#include "engine/heuristics/sea_snake/allocation_counter.h"

// While armed, the side stack of a search context cannot be had on any
// thread but the arming one: a context cloned there fails as it does when
// the memory is gone ("Cannot allocate memory").
std::atomic<bool> g_bSideStacksRefused{false};
std::atomic<std::thread::id> g_sideStacksThread{};

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    constexpr std::size_t kSideStackBytes = sizeof(TChessboard) * TSearchContext::kSideStackSize;
    if (size == kSideStackBytes && g_bSideStacksRefused.load() && g_sideStacksThread.load() != std::this_thread::get_id())
        return nullptr;
    try {
        return ::operator new(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using matesearch::MoveCoordinates;
using matesearch::SetUpProblemForEngineEntry;

// The solutions callback's calls, in order; the workers call from their threads.
std::mutex g_callsLock;
std::vector<TSolutionsNotice> g_calls;
std::vector<std::thread::id> g_callers; // the thread of each call
// Called after each recorded call when set (on the caller's thread).
std::atomic<void (*)()> g_pfnAfterCall{nullptr};
// Called when set right before the driver, after the problem's solve settings.
std::atomic<void (*)()> g_pfnBeforeDriver{nullptr};
void RecordCall(TChessProblem*, TSolutionsNotice notice)
{
    {
        const std::lock_guard<std::mutex> lock(g_callsLock);
        g_calls.push_back(notice);
        g_callers.push_back(std::this_thread::get_id());
    }
    if (const auto after = g_pfnAfterCall.load())
        after();
}

// White's first moves that mate in one, by brute force over the legal moves.
std::set<std::string> MatesInOne(const std::string& fen)
{
    perft::TRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
    std::set<std::string> keys;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = perft::ChildSlot(root.board);
        TMove move = moves[i];
        if (bruteforce::MakeMove(*after, move) && bruteforce::BlackLosesWithin(*after, 1))
            keys.insert(MoveCoordinates(moves[i]));
    }
    return keys;
}

struct TDriverOutcome {
    signed char answer = 0;
    std::set<std::string> keys;
    std::vector<std::string> listed; // the result list as the driver left it, in order
    std::size_t recorded = 0; // the problem's found keys afterwards
    BYTE swapMarker = 0;      // the context's relaxation marker afterwards
    BYTE finishedWorkers = 0; // the problem's count of finished workers afterwards
    std::optional<std::string> failure; // the failure a worker's thread kept for the engine entry
};

// A mate in n solved by the driver on two workers, every key wanted, the
// result list holding the given moves before the workers start (as a list the
// preparation's known keys, or an earlier attempt, filled), with the
// solutions callback or without one; a solve mode given replaces the one
// that asks for every key.
TDriverOutcome SolveWithTwoWorkers(const std::string& fen, int n, const std::vector<TMove>& listed, bool bCallback = true,
                                   BYTE solveMode = 0, BYTE swapMarkerBefore = 0, bool bLaterPosition = false,
                                   std::int16_t workers = 2)
{
    TDriverOutcome outcome;
    TChessProblem problem;
    EXPECT_TRUE(SetUpProblemForEngineEntry(problem, fen, n, 2));
    EXPECT_TRUE(problem.HasMultithreadedStartPosition());
    EXPECT_TRUE(problem.m_byLastSolveMode == 2 || problem.m_byLastSolveMode == 6) << int(problem.m_byLastSolveMode);
    if (solveMode != 0)
        problem.m_byLastSolveMode = solveMode;
    auto& start = static_cast<TMultithreadedChessboard&>(*problem.GetStartPosition());
    const TSearchContextLease lease(start);
    const WORD plies = static_cast<WORD>(2 * n - 1);
    StartSolveRecord(problem, {.callbacks = {.solutionsSoFar = bCallback ? &RecordCall : nullptr}}, {start.m_pSearchContext});
    start.m_pProblem = &problem;
    start.m_pParent = nullptr;
    start.m_pSearchContext->m_placement.SetRoot(&start);
    SetDepthAndValidateStart(start, plies, true, nullptr);
    start.m_dwHeurParams = ComputeHeurParams(start);
    start.m_nThreads = workers;
    TMoveVector keys;
    for (const TMove& move : listed)
        keys.PushBackUnlessPresent(move);
    g_calls.clear();
    g_callers.clear();
    start.m_pSearchContext->m_choiceState.SetSwapFigureHeuristics(swapMarkerBefore);
    // A solve from a later position keeps the context's search state.
    if (bLaterPosition)
        modesetup::StartRecordInMode(problem, {.m_bHasMoveHistory = 1}, start.m_pSearchContext);
    if (const auto before = g_pfnBeforeDriver.load())
        before();
    outcome.answer = SolveFirstMovesInParallelInteractive(start, plies, keys, TThreadCountProposal::Withheld);
    outcome.swapMarker = start.m_pSearchContext->m_choiceState.SwapFigureHeuristics();
    for (const TMove& key : keys) {
        outcome.keys.insert(MoveCoordinates(key));
        outcome.listed.push_back(MoveCoordinates(key));
    }
    outcome.recorded = FoundKeyMoves(problem).size();
    outcome.finishedWorkers = problem.Run().m_counters.FinishedWorkers();
    outcome.failure = problem.Run().m_workerFailure.Take();
    return outcome;
}

// In the wait for every key the driver answers 1 only when a worker proved a
// key: a move already in the list does not make the answer. The workers' keys
// join the list and the problem's found keys, and the solve ends with one call
// of the solutions callback without text, after one call per key.
TEST(FirstMoveDriverAnswers, TheWaitForEveryKeyAnswersOneOnlyForAWorkersKey)
{
    const struct {
        const char* fen;
        const char* listed; // a move that is no key
    } cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2-e4"},  // no mate in one
        {"k7/8/1K6/8/8/8/8/6RR w - - 0 1", "b6-c6"},   // two rooks, two mates in one
    };
    for (const auto& c : cases) {
        const std::set<std::string> mates = MatesInOne(c.fen);
        TMove listed;
        ParseMoveText(listed, c.listed, true);
        const TDriverOutcome outcome = SolveWithTwoWorkers(c.fen, 1, {listed});
        EXPECT_EQ(outcome.answer, mates.empty() ? DRIVER_NO_KEY : DRIVER_KEY_FOUND) << c.fen;
        std::set<std::string> expected = mates;
        expected.insert(MoveCoordinates(listed));
        EXPECT_EQ(outcome.keys, expected) << c.fen;
        EXPECT_EQ(outcome.recorded, mates.size()) << c.fen << ": the workers record their keys, the driver none";
        ASSERT_FALSE(g_calls.empty()) << c.fen;
        EXPECT_EQ(g_calls.back(), TSolutionsNotice::WithoutText) << c.fen;
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), TSolutionsNotice::WithoutText), 1) << c.fen;
        EXPECT_EQ(static_cast<std::size_t>(std::count(g_calls.begin(), g_calls.end(), TSolutionsNotice::KeysFound)),
                  mates.size())
            << c.fen;
    }
}

// A key already in the result list (one listed without a search proving it,
// as the one-colour trial's preparation may leave) that a worker proves again
// stays listed once, in the wait for every key and in the wait for the first:
// a key listed twice would count as two keys for the solution limits. The
// list does not check for duplicates itself, as the engine entry's does not.
// Black's king on a8 against king b6 and rook g1: the one mate in one (by
// brute force) is the rook to the eighth rank.
TEST(FirstMoveDriverAnswers, AListedKeyThatAWorkerProvesAgainStaysListedOnce)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6R1 w - - 0 1";
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 1u);
    const std::string mate = *mates.begin();
    const TMove listed = matesearch::ParseCoordinates(mate);
    for (const BYTE solveMode : {BYTE{0}, BYTE{SOLVEMODE_STOP_AT_FIRST_KEY}}) {
        const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {listed}, true, solveMode);
        EXPECT_EQ(outcome.listed, std::vector<std::string>{mate}) << int(solveMode);
    }
}

// A swap of the unblock and key-figure heuristics left pending in the
// context by an earlier solve is none of this solve's: the driver starts with
// the relaxation marker clear, as the single-thread solve does, also in a
// solve from a later position, which keeps the rest of the context's state.
TEST(FirstMoveDriverAnswers, TheDriverStartsWithTheRelaxationMarkerClear)
{
    for (const bool bLater : {false, true}) {
        const TDriverOutcome outcome = SolveWithTwoWorkers("k7/8/1K6/8/8/8/8/6R1 w - - 0 1", 1, {}, false, 0, 1, bLater);
        EXPECT_EQ(outcome.swapMarker, 0) << bLater;
    }
}

// The online tablebase's answer for the root, as a test gives it; no cache.
TWhiteMoveScoreMap g_tablebaseAnswer;
bool TablebaseAnswer(const TChessboard&, TWhiteMoveScoreMap& map)
{
    map = g_tablebaseAnswer;
    return !map.empty();
}
bool NoCachedAnswer(const TChessboard&, TWhiteMoveScoreMap&) { return false; }

// A mate in seven of king and rook with two keys (by the retrograde analysis),
// asked with the tablebase levels: the tablebase (a test's answer, true to the
// analysis) gives the two keys a win in thirteen plies and no other move. The
// driver's preparation lists them as known keys and keeps no other first move:
// each known key is recorded among the problem's found keys and told to the
// solutions callback, once per key, only when there is a callback; no worker
// starts, so the answer is 0, the keys are in the list, and no end notice comes.
TEST(FirstMoveDriverAnswers, KnownKeysAreRecordedAndToldOncePerKeyOnlyWithACallback)
{
    std::string fen;
    std::set<std::string> keys;
    ASSERT_TRUE(krk::FindMateInSevenWithTwoKeys(fen, keys));
    g_tablebaseAnswer.clear();
    for (const std::string& key : keys) {
        TMove move{};
        move.from = static_cast<BYTE>((key[1] - '1') * 8 + (key[0] - 'a'));
        move.to = static_cast<BYTE>((key[3] - '1') * 8 + (key[2] - 'a'));
        g_tablebaseAnswer[13].push_back(move);
    }
    SetWhiteMoveTablebaseSource(&TablebaseAnswer);
    SetCachedTablebaseSource(&NoCachedAnswer);
    const std::int16_t savedLevels = engine_settings::LichessLevels.exchange(2);
    for (const bool bCallback : {true, false}) {
        const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 7, {}, bCallback);
        EXPECT_EQ(outcome.answer, DRIVER_NO_KEY) << fen << " " << bCallback;
        EXPECT_EQ(outcome.keys, keys) << fen << " " << bCallback;
        EXPECT_EQ(outcome.recorded, bCallback ? keys.size() : 0u) << fen << " " << bCallback;
        if (bCallback) {
            EXPECT_EQ(g_calls, std::vector<TSolutionsNotice>(keys.size(), TSolutionsNotice::KeysFound)) << fen;
        }
    }
    engine_settings::LichessLevels = savedLevels;
    SetWhiteMoveTablebaseSource(nullptr);
    SetCachedTablebaseSource(nullptr);
}

} // namespace

// Waiting for every key without a time limit, the driver's own thread runs
// the first worker: a lone worker's keys are told from the calling thread.
// With many workers, those whose threads come too late to find a first move
// of their own are spared their run: the keys are still exactly the mates
// (by brute force) and every worker counts as finished.
TEST(FirstMoveDriverAnswers, TheDriversThreadRunsTheFirstWorkerAndEveryWorkerEnds)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    const TDriverOutcome alone = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 1);
    EXPECT_EQ(alone.keys, mates);
    EXPECT_EQ(alone.finishedWorkers, 1);
    ASSERT_EQ(g_callers.size(), g_calls.size());
    for (std::size_t i = 0; i < g_calls.size(); ++i) {
        if (g_calls[i] == TSolutionsNotice::KeysFound) {
            EXPECT_EQ(g_callers[i], std::this_thread::get_id()) << "call " << i;
        }
    }
    for (int round = 0; round < 20; ++round) {
        const TDriverOutcome many = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
        EXPECT_EQ(many.answer, DRIVER_KEY_FOUND) << round;
        EXPECT_EQ(many.keys, mates) << round;
        EXPECT_EQ(many.finishedWorkers, 15) << round;
    }
}

// The delay before the driver's other workers start, as a test sets it, restored afterwards.
struct TWorkerStartDelay {
    explicit TWorkerStartDelay(std::uint32_t ms) { g_nWorkerStartDelayMs = ms; }
    ~TWorkerStartDelay()
    {
        g_nWorkerStartDelayMs = kWorkerStartDelayMs;
        g_nWorkerStartWallCapMs = kWorkerStartWallCapMs;
        SetDriverCpuClockForTesting(nullptr);
        g_pfnAfterCall = nullptr;
    }
};

std::uint64_t PoolStarts() { return platform::thread_pool::GetFigures().nStarts; }

// A solve that the driver's own thread ends before the other workers' start
// has come starts no thread at all: the keys are still exactly the mates (by
// brute force) and every worker counts as finished. Without the delay every
// other worker gets a thread of its own.
TEST(FirstMoveDriverAnswers, ASolveEndedBeforeTheWorkersStartDelayStartsNoThread)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    const struct {
        std::uint32_t delayMs;
        std::uint64_t threads; // pool starts the solve makes
    } cases[] = {
        {24u * 3600u * 1000u, 0}, // a day: the solve is over long before
        {0, 14},                  // no delay: every worker but the driver's own
    };
    for (const auto& c : cases) {
        const TWorkerStartDelay delay(c.delayMs);
        const std::uint64_t before = PoolStarts();
        const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
        EXPECT_EQ(PoolStarts() - before, c.threads) << c.delayMs;
        EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND) << c.delayMs;
        EXPECT_EQ(outcome.keys, mates) << c.delayMs;
        EXPECT_EQ(outcome.finishedWorkers, 15) << c.delayMs;
    }
}

// A solve that the driver's own worker ends within a quarter of the delay
// reads its thread's processor clock, a system call, not once: its looks
// read the steady clock only. A solutions callback is a call out of the
// solve that may last: before the first one the processor clock is read
// once, so that the callback's time counts as what it is. The delay is a
// day; the keys stay exactly the mates (by brute force).
TEST(FirstMoveDriverAnswers, ASolveEndedWithinAQuarterOfTheDelayReadsNoProcessorClock)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    static std::atomic<int> s_reads{0};
    const struct {
        bool bCallback;
        int reads; // of the driver thread's processor clock
    } cases[] = {
        {false, 0},
        {true, 1},
    };
    for (const auto& c : cases) {
        const TWorkerStartDelay delay(24u * 3600u * 1000u);
        s_reads = 0;
        SetDriverCpuClockForTesting([] {
            s_reads.fetch_add(1);
            return std::uint64_t{0};
        });
        const std::uint64_t before = PoolStarts();
        const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, c.bCallback, 0, 0, false, 15);
        EXPECT_EQ(s_reads.load(), c.reads) << c.bCallback;
        EXPECT_EQ(PoolStarts() - before, 0u) << c.bCallback;
        EXPECT_EQ(outcome.keys, mates) << c.bCallback;
        EXPECT_EQ(outcome.finishedWorkers, 15) << c.bCallback;
    }
}

// A solve that lasts past the delay gets every worker: the driver's own
// worker, having used a millisecond of its thread's processor time at its
// first key, starts the other fourteen itself at its next look, before any
// further move of its own, and the keys stay exactly the mates.
TEST(FirstMoveDriverAnswers, ASolveLastingPastTheWorkersStartDelayStartsEveryWorker)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    static std::uint64_t s_startsBefore = 0;
    static std::atomic<int> s_calls{0};
    static std::atomic<std::int64_t> s_startsAtSecondCall{-1};
    s_calls = 0;
    s_startsAtSecondCall = -1;
    const TWorkerStartDelay delay(1);
    s_startsBefore = PoolStarts();
    g_pfnAfterCall = [] {
        const int call = ++s_calls;
        if (call == 1) {
            // The driver's thread uses the delay here (a spin, not a wait).
            const std::uint64_t from = platform::GetThreadCpuNanoseconds();
            while (platform::GetThreadCpuNanoseconds() - from < 1000000u) {
            }
        } else if (call == 2) {
            s_startsAtSecondCall = static_cast<std::int64_t>(PoolStarts() - s_startsBefore);
        }
    };
    const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
    // The second key is found (by the driver's worker or one started) only after the start had begun: at the
    // first look after the first key, not at the end of the driver's worker.
    EXPECT_GE(s_startsAtSecondCall.load(), 1);
    EXPECT_EQ(PoolStarts() - s_startsBefore, 14u);
    EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND);
    EXPECT_EQ(outcome.keys, mates);
    EXPECT_EQ(outcome.finishedWorkers, 15);
}

// The delay is counted in the driver thread's own processor time: while
// the thread has used none (the seam's clock stands still, as for a thread
// preempted on a loaded machine) its worker's call out of the solve past the
// delay in wall time (the second key's callback) hands the start to the
// timer service, which looks again and again and starts nobody; once the
// clock shows the delay used, every worker starts. The wall-time cap is a
// day, out of the way.
TEST(FirstMoveDriverAnswers, TheWorkersStartDelayIsTheDriverThreadsOwnProcessorTime)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    static std::atomic<std::uint64_t> s_cpuNs{0};
    static std::atomic<int> s_looks{0};
    static std::uint64_t s_startsBefore = 0;
    static std::atomic<std::int64_t> s_startsWhileIdle{-1};
    s_cpuNs = 0;
    s_looks = 0;
    s_startsWhileIdle = -1;
    const TWorkerStartDelay delay(1);
    g_nWorkerStartWallCapMs = 24u * 3600u * 1000u;
    SetDriverCpuClockForTesting([] {
        s_looks.fetch_add(1);
        return s_cpuNs.load();
    });
    s_startsBefore = PoolStarts();
    static std::atomic<int> s_calls{0};
    s_calls = 0;
    g_pfnAfterCall = [] {
        const int call = ++s_calls;
        // At the first key the delay passes in wall time, the processor clock standing still: the worker's
        // next call out (the second key's callback) hands the start to the timer service.
        if (call == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return;
        }
        if (call > 2)
            return;
        // Hang guards only: the looks come a millisecond apart.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The first readings are the worker's, before the first key's callback, after it and before this
        // one; the timer service's come after them.
        while (s_looks.load() < 4 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        s_startsWhileIdle = static_cast<std::int64_t>(PoolStarts() - s_startsBefore);
        s_cpuNs = 1000000u;
        while (PoolStarts() - s_startsBefore < 14 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    };
    const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
    EXPECT_GE(s_looks.load(), 4);
    EXPECT_EQ(s_startsWhileIdle.load(), 0);
    EXPECT_EQ(PoolStarts() - s_startsBefore, 14u);
    EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND);
    EXPECT_EQ(outcome.keys, mates);
    EXPECT_EQ(outcome.finishedWorkers, 15);
}

// A call out of the solve past the delay in wall time, its thread short of
// the processor time (preempted), is watched by the timer service only while
// it lasts: a thread that used the rest of the delay in the call starts the
// other workers itself once the call returns, not at the service's next
// look, which the solve would end before. The second key's callback lasts
// the delay in wall time and, at its end, shows the delay used (the seam's
// clock); the service's look comes at least three quarters of the delay
// after the call began and finds the delay not yet used.
TEST(FirstMoveDriverAnswers, AThreadThatUsedTheDelayInACallOutStartsTheOthersWhenItReturns)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    constexpr std::uint32_t kDelayMs = 40;
    static std::atomic<std::uint64_t> s_cpuNs{0};
    static std::atomic<int> s_calls{0};
    static std::uint64_t s_startsBefore = 0;
    static std::atomic<std::int64_t> s_startsInCall{-1};
    s_cpuNs = 0;
    s_calls = 0;
    s_startsInCall = -1;
    const TWorkerStartDelay delay(kDelayMs);
    g_nWorkerStartWallCapMs = 24u * 3600u * 1000u;
    SetDriverCpuClockForTesting([] { return s_cpuNs.load(); });
    s_startsBefore = PoolStarts();
    g_pfnAfterCall = [] {
        const int call = ++s_calls;
        // The first key's callback: the delay passes in wall time, the processor clock standing still.
        if (call == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kDelayMs + 1));
            return;
        }
        if (call > 2)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kDelayMs + 1));
        s_startsInCall = static_cast<std::int64_t>(PoolStarts() - s_startsBefore);
        s_cpuNs = std::uint64_t{kDelayMs} * 1000000u;
    };
    const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
    EXPECT_GE(s_calls.load(), 2);
    EXPECT_EQ(s_startsInCall.load(), 0);
    EXPECT_EQ(PoolStarts() - s_startsBefore, 14u);
    EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND);
    EXPECT_EQ(outcome.keys, mates);
    EXPECT_EQ(outcome.finishedWorkers, 15);
}

// A driver's own worker whose search waits for threads of its own (a
// level's workers) before its thread has used the delay holds back no start:
// the others start while it waits, at the wall-time cap (the seam's
// processor clock stands still), and the keys stay exactly the mates.
TEST(FirstMoveDriverAnswers, AWaitOfTheDriversWorkerForHelpersHoldsBackNoStart)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    static std::uint64_t s_startsBefore = 0;
    static std::atomic<int> s_calls{0};
    static std::atomic<std::int64_t> s_startsWhileWaiting{-1};
    s_calls = 0;
    s_startsWhileWaiting = -1;
    const TWorkerStartDelay delay(1);
    g_nWorkerStartWallCapMs = 2;
    SetDriverCpuClockForTesting([] { return std::uint64_t{0}; });
    s_startsBefore = PoolStarts();
    g_pfnAfterCall = [] {
        if (++s_calls != 1)
            return;
        // At the first key, inside the search: the thread is about to wait for helpers, and waits.
        NoteLongWaitAhead();
        // A hang guard only: the cap passes two milliseconds after the solve's start.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (PoolStarts() - s_startsBefore < 14 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        s_startsWhileWaiting = static_cast<std::int64_t>(PoolStarts() - s_startsBefore);
    };
    const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
    EXPECT_EQ(s_startsWhileWaiting.load(), 14);
    EXPECT_EQ(PoolStarts() - s_startsBefore, 14u);
    EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND);
    EXPECT_EQ(outcome.keys, mates);
    EXPECT_EQ(outcome.finishedWorkers, 15);
}

// A driver's own worker that loads a register's data from disk, or waits for
// another thread's load of it, before its thread has used the delay holds
// back no start: the other fourteen workers start while it is blocked there,
// at the wall-time cap (the seam's processor clock stands still), not once
// the load is over. The worker asks for the data of king and queen against
// king at its first key, inside its search; the load is a stand-in that
// blocks as a read from a slow disk does until the starts have come (or a
// hang guard gives up) and finds the data missing. The keys stay exactly the
// mates (by brute force).
TEST(FirstMoveDriverAnswers, AFirstWorkerBlockedInARegisterLoadGetsItsHelpersStarted)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    static TChessboard s_kqk;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    ASSERT_TRUE(s_kqk.SetFromFEN("8/8/8/4k3/8/8/8/K6Q w - - 0 1", bCastlingDenied, bEnPassantGiven));
    static std::uint64_t s_startsBefore = 0;
    static std::atomic<int> s_loads{0};
    static std::atomic<std::int64_t> s_startsWhileLoading{-1};
    static std::atomic<bool> s_bLoadedElsewhere{false};
    static std::atomic<bool> s_bLoadBegun{false};
    // Whose load blocks: the worker's own, or another thread's that the worker waits for.
    for (const bool bOtherThreadLoads : {false, true}) {
        s_loads = 0;
        s_startsWhileLoading = -1;
        s_bLoadedElsewhere = bOtherThreadLoads;
        s_bLoadBegun = false;
        const TWorkerStartDelay delay(kWorkerStartDelayMs);
        SetDriverCpuClockForTesting([] { return std::uint64_t{0}; });
        TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
        // No earlier verdict on the type's data stands.
        manager.ForgetMissingTypes();
        manager.SetLoader([](TGlobalRegister&, bool, bool) {
            ++s_loads;
            s_bLoadBegun = true;
            // A hang guard only: the cap passes 50 ms after the solve's start.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (PoolStarts() - s_startsBefore < 14 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s_startsWhileLoading = static_cast<std::int64_t>(PoolStarts() - s_startsBefore);
            return false;
        });
        std::thread otherLoader;
        s_startsBefore = PoolStarts();
        static std::atomic<int> s_calls{0};
        s_calls = 0;
        g_pfnAfterCall = [] {
            if (++s_calls != 1)
                return;
            if (s_bLoadedElsewhere.load()) {
                // The other thread's load has begun before the worker asks: the worker waits for it.
                while (!s_bLoadBegun.load())
                    std::this_thread::yield();
            }
            EXPECT_EQ(GetGlobalRegisterByMaterial(s_kqk), nullptr);
        };
        if (bOtherThreadLoads)
            otherLoader = std::thread([] { EXPECT_EQ(GetGlobalRegisterByMaterial(s_kqk), nullptr); });
        const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
        if (otherLoader.joinable())
            otherLoader.join();
        manager.SetLoader({});
        manager.ForgetMissingTypes();
        EXPECT_EQ(s_loads.load(), 1) << bOtherThreadLoads;
        EXPECT_EQ(s_startsWhileLoading.load(), 14) << bOtherThreadLoads;
        EXPECT_EQ(PoolStarts() - s_startsBefore, 14u) << bOtherThreadLoads;
        EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND) << bOtherThreadLoads;
        EXPECT_EQ(outcome.keys, mates) << bOtherThreadLoads;
        EXPECT_EQ(outcome.finishedWorkers, 15) << bOtherThreadLoads;
    }
}

// Runs the action on the timer service's thread and waits until it has run.
void RunOnTimerServicesThread(void (*action)())
{
    std::mutex m;
    std::condition_variable cv;
    bool bRan = false;
    ASSERT_NE(platform::timer_service::Schedule(0,
                                                [&] {
                                                    action();
                                                    const std::lock_guard<std::mutex> lock(m);
                                                    bRan = true;
                                                    cv.notify_all();
                                                }),
              0u);
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return bRan; });
}

// A deferred start that finds no memory for a worker's thread on the timer
// service's thread stops the solve with the failure kept for the engine
// entry ("Out of memory."), as a start on the driver's thread does: the
// program goes on, and the solve is not told as a success. The workers the
// start never reached count as finished, as refused ones do. The start goes
// to the timer service as for a driver thread preempted on a loaded
// machine: the seam's processor clock stands still until the second key.
TEST(FirstMoveDriverAnswers, ADeferredStartWithoutMemoryStopsTheSolveWithTheFailureKept)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    ASSERT_EQ(MatesInOne(fen).size(), 2u);
    static int s_nRefusedBefore = 0;
    s_nRefusedBefore = g_nRefusedAllocations.load();
    // The first worker's thread record is the start's first allocation there.
    RunOnTimerServicesThread([] { tl_nAllocationsToRefuse = 1; });
    const TWorkerStartDelay delay(1);
    g_nWorkerStartWallCapMs = 24u * 3600u * 1000u;
    static std::atomic<std::uint64_t> s_cpuNs{0};
    static std::atomic<int> s_calls{0};
    s_cpuNs = 0;
    s_calls = 0;
    SetDriverCpuClockForTesting([] { return s_cpuNs.load(); });
    g_pfnAfterCall = [] {
        const int call = ++s_calls;
        if (call == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return;
        }
        if (call > 2)
            return;
        s_cpuNs = 1000000u;
        // A hang guard only: the start comes a millisecond after the solve's.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (g_nRefusedAllocations.load() == s_nRefusedBefore && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    };
    const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
    RunOnTimerServicesThread([] { tl_nAllocationsToRefuse = 0; });
    EXPECT_EQ(g_nRefusedAllocations.load() - s_nRefusedBefore, 1);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(*outcome.failure, "Out of memory.");
    EXPECT_EQ(outcome.finishedWorkers, 15);
}

// Workers whose threads the pool refuses (at its maximum) count as finished
// without a key: the driver's own worker searches every first move, the keys
// stay exactly the mates, and the progress panel's thread figure, the
// workers less the finished ones, shows none of them running.
TEST(FirstMoveDriverAnswers, WorkersWhoseThreadsArePoolRefusedCountAsFinished)
{
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    const std::set<std::string> mates = MatesInOne(fen);
    ASSERT_EQ(mates.size(), 2u);
    namespace pool = platform::thread_pool;
    ASSERT_TRUE(pool::WaitUntilIdle(5000));
    struct TPoolHeld {
        std::atomic<bool> bOpen{false};
        std::vector<platform::ThreadHandle> threads;
        ~TPoolHeld()
        {
            bOpen.store(true);
            bOpen.notify_all();
            for (const platform::ThreadHandle& t : threads)
                platform::WaitForThread(t);
            g_pfnBeforeDriver = nullptr;
            pool::SetMaximum(0);
        }
    } held;
    const std::size_t kept = pool::GetFigures().nKept;
    for (std::size_t i = 0; i < kept; ++i) {
        held.threads.push_back(platform::StartThread([&held] { held.bOpen.wait(false); }, 1u << 20));
        ASSERT_NE(held.threads.back(), nullptr);
    }
    // The solve's settings raise the pool's maximum: it is lowered after them.
    g_pfnBeforeDriver = [] { pool::SetMaximum(pool::GetFigures().nKept); };
    const TWorkerStartDelay delay(0);
    const std::uint64_t refusedBefore = pool::GetFigures().nRefused;
    const TDriverOutcome outcome = SolveWithTwoWorkers(fen, 1, {}, true, 0, 0, false, 15);
    EXPECT_EQ(pool::GetFigures().nRefused - refusedBefore, 14u);
    EXPECT_EQ(outcome.answer, DRIVER_KEY_FOUND);
    EXPECT_EQ(outcome.keys, mates);
    EXPECT_EQ(outcome.finishedWorkers, 15);
}

// A copy of the start position that a worker's thread cannot make stops the
// solve and is kept for the engine entry, which throws it after the driver:
// the solve is never told as a success. (With a time limit every worker runs
// on a thread of its own.)
TEST(FirstMoveDriverAnswers, ACopyAWorkersThreadCannotMakeIsKeptForTheEngineEntry)
{
    struct TArmed {
        TArmed()
        {
            SolveTimeLimitSeconds = 3600;
            g_sideStacksThread = std::this_thread::get_id();
            g_bSideStacksRefused = true;
        }
        ~TArmed()
        {
            g_bSideStacksRefused = false;
            SolveTimeLimitSeconds = kNoTimeLimit;
        }
    };
    const char* fen = "k7/8/1K6/8/8/8/8/6RR w - - 0 1"; // two rooks, two mates in one
    ASSERT_EQ(MatesInOne(fen).size(), 2u);
    TDriverOutcome outcome;
    {
        const TArmed armed;
        outcome = SolveWithTwoWorkers(fen, 1, {});
    }
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(*outcome.failure, "Cannot allocate memory");
    EXPECT_EQ(outcome.answer, DRIVER_NO_KEY);
    EXPECT_TRUE(outcome.keys.empty()) << "no worker searched";
    EXPECT_EQ(outcome.finishedWorkers, 2);
}
