// The solve entry finds exactly the published keys, obeys its stop rules and
// a stop request from another thread, and refuses a problem whose required
// heuristics are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>

#include "board/legality.h"
#include "board/position_flags.h"
#include "engine/search/heur_params.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_run_services.h"
#include "engine/runner/solve_entry.h"
#include "board/special_heuristics.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/problem_records.h"
#include "engine/engine_settings.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/scripted_requests.h"
#include "support/solve_bench_problem.h"
#include "support/krk_two_key_mate.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "engine/heuristics/selection/first_move_support.h"
#include "engine/runner/solve_run_start.h"
#include "engine/runner/solve_settings.h"
#include "problems/chess_problem.h"
#include "platform/invariant_check.h"
#include "support/solve_mode_setup.h"
#include <vector>

namespace {

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

struct TSolveOutcome {
    TSolveCode result = TSolveCode::NoKey;
    std::set<std::string> keys;
    std::size_t listed = 0;
};

// Solves the set-up root as "#n" with all solutions, single thread.
TSolveOutcome Solve(TSearchSetup& setup, int n, bool bLimitSecondPass = false)
{
    TMoveVector solutions;
    TSolveOutcome outcome;
    outcome.result =
        SolveProblem(&setup.root, static_cast<WORD>(2 * n - 1), solutions, {.bLimitSecondPass = bLimitSecondPass, .bFreshStart = true})
            .code;
    for (const TMove& key : solutions)
        outcome.keys.insert(MoveCoordinates(key));
    outcome.listed = solutions.size();
    return outcome;
}

const matesearch::TDirectMate* FindRow(const std::string& fen)
{
    static const std::vector<matesearch::TDirectMate> rows = LoadDirectMates();
    for (const auto& row : rows)
        if (row.fen == fen)
            return &row;
    return nullptr;
}

TEST(SolveEntry, FindsExactlyTheFixtureKeys)
{
    int solved = 0;
    for (const auto& row : LoadDirectMates()) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, 0)) << row.fen;
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        const TSolveOutcome outcome = Solve(setup, row.n);
        EXPECT_EQ(outcome.keys, row.keys) << row.fen;
        EXPECT_EQ(outcome.listed, row.keys.size()) << "a key was listed twice: " << row.fen;
        EXPECT_EQ(outcome.result, row.keys.empty() ? TSolveCode::NoKey : TSolveCode::KeyFound) << row.fen;
        ++solved;
    }
    EXPECT_GE(solved, 200);
}

TEST(SolveEntry, StopRulesReturnAfterTheirNumberOfKeys)
{
    // Three keys by the fixture: c3a1, c3b2, c3d2.
    const std::string fen = "2Q5/8/8/3PR1K1/4R3/2B5/8/3k4 w - - 0 1";
    const auto* row = FindRow(fen);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->keys.size(), 3u);
    struct Case {
        BYTE solveMode;
        WORD options;
        std::size_t keys;
    } cases[] = {
        {SOLVEMODE_STOP_AT_FIRST_KEY, 0, 1},
        {0, PO_STOPONDUAL, 2},
        {0, PO_STOPON3SOL, 3},
        {0, 0, 3},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, row->n, 0));
        setup.problem->m_byLastSolveMode = c.solveMode;
        setup.problem->m_wOptions = c.options;
        const TSolveOutcome outcome = Solve(setup, row->n);
        EXPECT_EQ(outcome.result, TSolveCode::KeyFound);
        EXPECT_EQ(outcome.keys.size(), c.keys) << int(c.solveMode) << " " << c.options;
        for (const std::string& key : outcome.keys)
            EXPECT_TRUE(row->keys.count(key)) << key;
    }
}

// Asks for a reorder (swap with the next first move) right after the move
// given in kReorderAfter has been searched at the root.
const char* g_szReorderAfter = nullptr;
int g_nReorders = 0;
void RequestReorderAfterMove(const TChessboard* position, const char*)
{
    if (position == nullptr || g_szReorderAfter == nullptr || position->m_pSearchContext == nullptr)
        return;
    if (MoveCoordinates(position->m_pSearchContext->m_notedMoves.CurrentFirstMove()) != g_szReorderAfter || g_nReorders != 0)
        return;
    ++g_nReorders;
    TSchedulerState& state = position->m_pProblem->Run().m_schedulerState;
    state.RequestReorder(-1, 1, 1);
}

TEST(SolveEntry, ReorderedFirstMovesKeepTheirOwnVerdicts)
{
    // Three keys by the fixture; the bishop's moves come first, c3b2 and c3a1
    // next to each other. The swap after the key c3b2 must not let c3a1 take
    // over its verdict.
    const std::string fen = "2Q5/8/8/3PR1K1/4R3/2B5/8/3k4 w - - 0 1";
    const auto* row = FindRow(fen);
    ASSERT_NE(row, nullptr);
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(fen, row->n, 0));
    g_szReorderAfter = "c3b2";
    g_nReorders = 0;
    g_pfnProgressCallback = &RequestReorderAfterMove;
    const TSolveOutcome outcome = Solve(setup, row->n);
    g_pfnProgressCallback = nullptr;
    g_szReorderAfter = nullptr;
    EXPECT_EQ(g_nReorders, 1);
    EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), 0) << "the request is consumed";
    EXPECT_EQ(outcome.keys, row->keys);
    EXPECT_EQ(outcome.listed, row->keys.size());
}

TEST(SolveEntry, QuickPassTrustsTheKeptRegister)
{
    // The register is kept from an earlier solve (no fresh start) and says,
    // for the test's sake, that White mates within five plies after 1.e4 and
    // every black reply: the quick pass takes 1.e4 as a key without a search.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 0, 11));
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    TChessboard* afterE4 = PrepareChildSlot(setup.root);
    TMove e4;
    e4.from = 12;
    e4.to = 28;
    ASSERT_TRUE(MakeWhiteMove(*afterE4, e4));
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(*afterE4, replies);
    ASSERT_EQ(count, 20);
    for (int i = 0; i < count; ++i) {
        TChessboard* reply = PrepareChildSlot(*afterE4);
        ASSERT_EQ(SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, replies[i])), BLACK_MOVE_MADE);
        reg->Insert(5, *reply, true);
    }
    setup.problem->m_byLastSolveMode = SOLVEMODE_STOP_AT_FIRST_KEY;
    // Were the register not used, the full search from the initial position
    // would take very long: stop it after a minute instead of hanging. (It
    // takes well under a second, but many times that under the sanitizers.)
    std::atomic<bool> bDone{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 600 && !bDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!bDone)
            setup.problem->Run().m_schedulerState.Set(3, setup.problem->Run().m_schedulerState.Owner());
    });
    TMoveVector solutions;
    const TSolveCode result = SolveProblem(&setup.root, 7, solutions, {}).code;
    bDone = true;
    watchdog.join();
    EXPECT_EQ(result, TSolveCode::KeyFound);
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(MoveCoordinates(solutions[0]), "e2e4");
}

TEST(SolveEntry, StopRequestFromAnotherThreadEndsTheSolvePromptly)
{
    // The initial position has no mate in six: an exhaustive search of it
    // would run far longer than this test waits.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 0));
    std::atomic<bool> bDone{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        setup.problem->Run().m_schedulerState.Set(3, -1);
    });
    const auto start = std::chrono::steady_clock::now();
    const TSolveOutcome outcome = Solve(setup, 6);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    bDone = true;
    stopper.join();
    EXPECT_EQ(outcome.result, TSolveCode::NoKey);
    EXPECT_TRUE(outcome.keys.empty());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 5000);
}

TEST(SolveEntry, MissingRequiredHeuristicsEndTheSolveBeforeAnySearch)
{
    const auto rows = LoadDirectMates();
    const auto it = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.n == 3 && !r.keys.empty(); });
    ASSERT_NE(it, rows.end());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(it->fen, it->n, 0));
    setup.problem->Run().m_dwRequiredHeuristics = SH_KEEPKINGONTHEEDGE;
    const TSolveOutcome outcome = Solve(setup, it->n);
    EXPECT_EQ(outcome.result, TSolveCode::RequiredHeuristicsMissing);
    EXPECT_TRUE(outcome.keys.empty());
    EXPECT_EQ(setup.problem->Run().m_counters.Processed(), 0u);
}

TEST(SolveEntry, SecondPassSearchesTheMovesLeftDoubtful)
{
    // Without heuristics a first move is left doubtful only when a repetition
    // on the path kept its answer open; the second pass must search it again.
    // The rows of four moves have such first moves.
    int withDoubtful = 0;
    for (const auto& row : LoadDirectMates()) {
        if (row.n != 4 || withDoubtful >= 2)
            continue;
        TSearchSetup limited;
        ASSERT_TRUE(limited.SetUp(row.fen, row.n, 0));
        const TSolveOutcome once = Solve(limited, row.n, true);
        TSearchSetup full;
        ASSERT_TRUE(full.SetUp(row.fen, row.n, 0));
        const TSolveOutcome twice = Solve(full, row.n, false);
        EXPECT_EQ(once.keys, row.keys) << row.fen;
        EXPECT_EQ(twice.keys, row.keys) << row.fen;
        EXPECT_GE(full.problem->Run().m_counters.Processed(), limited.problem->Run().m_counters.Processed()) << row.fen;
        withDoubtful += full.problem->Run().m_counters.Processed() > limited.problem->Run().m_counters.Processed();
    }
    EXPECT_GT(withDoubtful, 0);
}

TEST(SolveEntry, SwapsKingOnEdgeForSurroundedKingOnlyForQueenAndBishop)
{
    struct Case {
        const char* fen;
        bool bSwapped;
    } cases[] = {
        {"7k/8/6K1/8/8/8/Q7/1B6 w - - 0 1", true},
        {"7k/8/6K1/8/8/8/Q7/1N6 w - - 0 1", false},
        {"7k/8/6K1/8/8/8/Q7/1BB5 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1));
        setup.root.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
        setup.context->m_heuristicParams.SetEdgeStrict(1);
        EXPECT_EQ(SwapKingOnEdgeForSurroundedKing(setup.root), c.bSwapped) << c.fen;
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics,
                  c.bSwapped ? static_cast<DWORD>(SH_ASSERTBLACKKINGSURROUNDED) : static_cast<DWORD>(SH_KEEPKINGONTHEEDGE))
            << c.fen;
    }
}

// One pass under the root's heuristics, all keys: a fresh start at pass 1
// (no quick pass), and no closing pass (it runs only under the edge or
// surrounded-king heuristics).
TSolveOutcome SolveFirstPassOnly(TSearchSetup& setup, int n)
{
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    const bool bClearBefore = engine_settings::ClearRegisterOnStartSolving.load();
    engine_settings::ClearRegisterOnStartSolving = true;
    TMoveVector solutions;
    TSolveOutcome outcome;
    outcome.result =
        SolveProblem(&setup.root, static_cast<WORD>(2 * n - 1), solutions, {.bLimitSecondPass = true, .bFreshStart = true, .nStartPass = 1})
            .code;
    engine_settings::ClearRegisterOnStartSolving = bClearBefore;
    for (const TMove& key : solutions)
        outcome.keys.insert(MoveCoordinates(key));
    outcome.listed = solutions.size();
    return outcome;
}

// Under SH_ZUGZWANG the heuristic pass searches the first moves of the
// problem's position map (the zugzwang moves the user gave) and no other,
// unless the map holds White's pass; the Sea snake's set plays no part.
TEST(SolveEntry, ZugzwangPassSearchesTheMovesOfThePositionMap)
{
    // Mate in two by the fixture, one key: 1.Rg7-b7 (g7b7).
    const std::string fen = "4N3/6R1/B7/6R1/k7/3B3K/8/8 w - - 0 1";
    const auto* row = FindRow(fen);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->keys, std::set<std::string>{"g7b7"});
    struct Case {
        std::vector<const char*> mapped; // "h3h3": White's pass
        bool bKeyFound;
    } cases[] = {
        {{}, false},              // no zugzwang move given: nothing is searched
        {{"d3c4"}, false},        // only a move that does not mate
        {{"d3c4", "g7b7"}, true}, // the key among them
        {{"h3h3"}, true},         // the pass: every move is searched
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, row->n, 1));
        for (const char* text : c.mapped)
            StorePositionMapEntry(*setup.problem, setup.root, matesearch::ParseCoordinates(text), {});
        setup.root.m_dwSpecialHeuristics = SH_ZUGZWANG;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        const TSolveOutcome outcome = SolveFirstPassOnly(setup, row->n);
        EXPECT_EQ(outcome.result == TSolveCode::KeyFound, c.bKeyFound) << c.mapped.size();
        EXPECT_EQ(outcome.keys.count("g7b7") != 0, c.bKeyFound) << c.mapped.size();
        // Each index of the pass counts toward the progress, skipped or searched.
        EXPECT_EQ(setup.problem->Run().m_counters.Processed(), setup.problem->Run().m_counters.ProgressMoves()) << c.mapped.size();
    }
}

// The progress of a heuristic pass counts every first-move index, also the
// moves that make-move refuses: the pass ends at its full share.
std::atomic<int> g_nRootProgressReports{0};
const TChessboard* g_pReportedRoot = nullptr;
void CountRootProgress(const TChessboard* position, const char*)
{
    if (position != nullptr && position == g_pReportedRoot)
        ++g_nRootProgressReports;
}

// The progress is reported once per first move searched or proved: a move the
// quick pass leaves undecided is reported when a later pass searches it.
TEST(SolveEntry, ProgressIsReportedOncePerFirstMoveDecided)
{
    const auto rows = LoadDirectMates();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.n == 2 && !r.keys.empty(); });
    ASSERT_NE(row, rows.end());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(row->fen, 2, 0));
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    TMove legal[kMaxMoves];
    const int legalCount = GenerateLegalWhiteMoves(setup.root, legal);
    g_nRootProgressReports = 0;
    g_pReportedRoot = &setup.root;
    const TProgressCallback saved = g_pfnProgressCallback.exchange(&CountRootProgress);
    TMoveVector solutions;
    // Not a fresh start: the quick pass 0 runs first and proves the keys.
    SolveProblem(&setup.root, 3, solutions, {});
    g_pfnProgressCallback.store(saved);
    std::set<std::string> keys;
    for (const TMove& key : solutions)
        keys.insert(MoveCoordinates(key));
    EXPECT_EQ(keys, row->keys) << row->fen;
    EXPECT_EQ(g_nRootProgressReports.load(), legalCount) << row->fen;
}

TEST(SolveEntry, EveryFirstMoveIndexOfAPassAdvancesTheProgress)
{
    // The knight on e2 is pinned to its king by the rook on e8: its moves are refused.
    const char* fens[] = {"4r2k/8/8/8/8/8/4N3/3QK3 w - - 0 1", "4N3/6R1/B7/6R1/k7/3B3K/8/8 w - - 0 1"};
    for (const char* fen : fens) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, 2, 1));
        SolveFirstPassOnly(setup, 2);
        EXPECT_GT(setup.problem->Run().m_counters.ProgressMoves(), 1);
        EXPECT_EQ(setup.problem->Run().m_counters.Processed(), setup.problem->Run().m_counters.ProgressMoves()) << fen;
    }
}

// Skips of the first move under analysis, written at the first node poll of
// each search of a chosen first move that starts while another first move
// was searched before, twice. The solve's record is started by the engine
// entry: the root's first progress report installs the script on it.
struct TFirstMoveSkips {
    std::string move;
    std::unique_ptr<scriptedrequests::TPollScript> script;
    const TChessboard* root = nullptr;
    std::string last;
    int written = 0;
};
TFirstMoveSkips* g_pFirstMoveSkips = nullptr;
constexpr int kSkipsPerSolve = 2;

void InstallSkipScript(const TChessboard* position, const char*)
{
    TFirstMoveSkips* skips = g_pFirstMoveSkips;
    if (skips == nullptr || skips->script != nullptr || position == nullptr || position->m_pParent != nullptr ||
        position->m_pSearchContext == nullptr || position->m_pSearchContext->m_runBinding.Run() == nullptr)
        return;
    skips->root = position;
    skips->script = std::make_unique<scriptedrequests::TPollScript>(
        position->m_pSearchContext->m_runBinding.Run()->m_schedulerState,
        [skips](TSchedulerState& state, std::size_t, std::int16_t, std::uint16_t pliesLeft) {
            const TChessboard& root = *skips->root;
            if (pliesLeft >= root.m_shPliesLeft)
                return;
            const std::string first = MoveCoordinates(root.m_pSearchContext->m_notedMoves.CurrentFirstMove());
            const bool bStarts = first != skips->last;
            skips->last = first;
            if (!bStarts || first != skips->move || skips->written >= kSkipsPerSolve)
                return;
            state.RequestReorder(kAllBranches, ResolveReorderLevel(kReorderAtFirstMoves, root.m_shPliesLeft), 0);
            ++skips->written;
        });
}

// The first moves among the keys that mate by the plain minimax.
std::set<std::string> KeysMatingByMinimax(const std::string& fen, int n, const std::vector<std::string>& keys)
{
    perft::TRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 2 * n - 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
    std::set<std::string> mating;
    for (BYTE i = 0; i < count; ++i) {
        const std::string move = MoveCoordinates(moves[i]);
        if (std::find(keys.begin(), keys.end(), move) != keys.end() &&
            bruteforce::CountRepliesEscapingMate(root.board, moves[i], n - 1) == 0)
            mating.insert(move);
    }
    return mating;
}

// Skips that cut the search of a key short in a single-thread solve under
// the heuristics: the first in the first pass over the first moves, the
// second when the key is searched again. Were a skipped move left for a
// later pass, the second skip would land in the last pass (the one of the
// relaxed heuristics) and the key would be lost from a solve that ends as
// complete; the root searches a skipped move again in the same pass.
TEST(SolveEntry, FirstMoveSkippedByARequestIsSearchedAgainInTheSamePass)
{
    const std::string fen = "8/1R3PK1/2N5/1b6/8/k3B3/8/5N2 w - - 0 1";
    const auto* row = FindRow(fen);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->keys, (std::set<std::string>{"b7b5", "f1d2", "f7f8q"}));
    for (const char* skipped : {"f1d2", "f7f8q"}) {
        TFirstMoveSkips skips;
        skips.move = skipped;
        g_pFirstMoveSkips = &skips;
        const TProgressCallback saved = g_pfnProgressCallback.exchange(&InstallSkipScript);
        std::vector<std::string> keys;
        std::uint64_t nodes = 0;
        std::string reason;
        // The script is taken off the problem's scheduler state while the problem still lives.
        const bool bSolved = matesearch::SolveBenchProblem(fen, row->n, 1, {}, keys, nodes, reason,
                                                           [&skips](TChessProblem&, const std::function<void()>& solve) {
                                                               solve();
                                                               skips.script.reset();
                                                           });
        g_pfnProgressCallback.store(saved);
        g_pFirstMoveSkips = nullptr;
        ASSERT_TRUE(bSolved) << reason;
        // A search answered from the register makes no poll: the second skip may find none.
        EXPECT_GE(skips.written, 1) << skipped;
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), row->keys) << "skipped " << skipped;
        EXPECT_EQ(KeysMatingByMinimax(fen, row->n, keys), std::set<std::string>(keys.begin(), keys.end())) << "skipped " << skipped;
    }
}


// Skips written during the first search of a chosen first move in the
// closing pass, each at the first poll below White's second move, for the
// move under analysis there: the white node two plies below the root serves
// each one itself, so its answer, Black's reply above it and the first move
// are left without a verdict while no request is left for the root to serve.
struct TSkipsBelowTheRoot {
    std::string move;
    std::unique_ptr<scriptedrequests::TPollScript> script;
    const TChessboard* root = nullptr;
    std::string last;
    int searches = 0;
    int written = 0;
};
TSkipsBelowTheRoot* g_pSkipsBelowTheRoot = nullptr;
constexpr int kSkipsBelowTheRoot = 8;

void InstallSkipsBelowTheRoot(const TChessboard* position, const char*)
{
    TSkipsBelowTheRoot* skips = g_pSkipsBelowTheRoot;
    if (skips == nullptr || skips->script != nullptr || position == nullptr || position->m_pParent != nullptr ||
        position->m_pSearchContext == nullptr || position->m_pSearchContext->m_runBinding.Run() == nullptr)
        return;
    skips->root = position;
    skips->script = std::make_unique<scriptedrequests::TPollScript>(
        position->m_pSearchContext->m_runBinding.Run()->m_schedulerState,
        [skips](TSchedulerState& state, std::size_t, std::int16_t, std::uint16_t pliesLeft) {
            const TChessboard& root = *skips->root;
            if (root.m_byPassMode != 2 || pliesLeft >= root.m_shPliesLeft)
                return;
            const std::string first = MoveCoordinates(root.m_pSearchContext->m_notedMoves.CurrentFirstMove());
            if (first != skips->last && first == skips->move)
                ++skips->searches;
            skips->last = first;
            const WORD secondMove = static_cast<WORD>(root.m_shPliesLeft - 2);
            if (first != skips->move || skips->searches != 1 || pliesLeft >= secondMove || skips->written >= kSkipsBelowTheRoot)
                return;
            state.RequestReorder(kAllBranches, secondMove, 0);
            ++skips->written;
        });
}

// A skip served two plies below the root leaves the key's search without a
// verdict in the closing pass, the last one (the row's keys are found there,
// none under the heuristics): the root searches the key again after the
// other first moves, so the solve that ends as complete keeps it. The keys
// are the fixture's, found by an independent solver.
TEST(SolveEntry, FirstMoveLeftWithoutAVerdictByASkipBelowTheRootIsSearchedAgain)
{
    const std::string fen = "8/1P6/8/P3P3/6P1/5k2/7K/8 w - - 0 1";
    const std::vector<matesearch::TDirectMate> rows =
        matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv");
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.fen == fen; });
    ASSERT_NE(row, rows.end());
    ASSERT_EQ(row->keys, (std::set<std::string>{"b7b8q", "e5e6"}));
    TSkipsBelowTheRoot skips;
    skips.move = "b7b8q";
    g_pSkipsBelowTheRoot = &skips;
    // Thorough mode: the closing pass runs.
    const bool bQuick = engine_settings::QuickMode.exchange(false);
    const TProgressCallback saved = g_pfnProgressCallback.exchange(&InstallSkipsBelowTheRoot);
    std::vector<std::string> keys;
    std::uint64_t nodes = 0;
    std::string reason;
    // The script is taken off the problem's scheduler state while the problem still lives.
    const bool bSolved = matesearch::SolveBenchProblem(fen, row->n, 1, {}, keys, nodes, reason,
                                                       [&skips](TChessProblem&, const std::function<void()>& solve) {
                                                           solve();
                                                           skips.script.reset();
                                                       });
    g_pfnProgressCallback.store(saved);
    engine_settings::QuickMode = bQuick;
    g_pSkipsBelowTheRoot = nullptr;
    ASSERT_TRUE(bSolved) << reason;
    EXPECT_GE(skips.written, 1);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), row->keys);
}


} // namespace

// Black's ...Re5-e1+ and White's first move Bb4xe1 (a later-position root):
// the bishop takes the rook where nothing black can take back, so the
// first-move pre-tests lift the sweeping-rook heuristic from the child. Inside
// a white-move pre-evaluation the refutation nodes' form (the logging solve's)
// keeps it for the man Black's last move brought there; the white node's form
// (the plain solve's) lifts it all the same.
TEST(SolveEntry, FirstMovePreTestsTakeTheFormOfTheirCaller)
{
    const struct {
        TPostMoveCaller caller;
        bool bLifted;
    } cases[] = {
        {TPostMoveCaller::WhiteNode, true},
        {TPostMoveCaller::RefutationOrRootFilter, false},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("k7/8/8/4r3/1B6/8/8/n6K b - - 0 1", 3, 1));
        TChessboard* R = PrepareChildSlot(setup.root);
        TMove rook{static_cast<BYTE>(Sq("e5")), static_cast<BYTE>(Sq("e1")), 0, 0};
        ASSERT_EQ(SettleOwedBlackMoveCuts(*R, MakeBlackMove(*R, rook)), BLACK_MOVE_MADE);
        R->m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK;
        R->m_byPassMode = 1;
        TChessboard* S = PrepareChildSlot(*R);
        TMove bishop{static_cast<BYTE>(Sq("b4")), static_cast<BYTE>(Sq("e1")), 0, 0};
        ASSERT_TRUE(MakeWhiteMove(*S, bishop));
        S->m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK;
        setup.context->m_preEvaluationState.EnterPreEvaluation();
        EXPECT_FALSE(IsSkippedByPreTests(*R, *S, bishop, 1, true, nullptr, c.caller));
        setup.context->m_preEvaluationState.LeavePreEvaluation();
        EXPECT_EQ((S->m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) == 0, c.bLifted) << static_cast<int>(c.caller);
    }
}

namespace {

// White Kc1 Bd2, Black Kh8 Ba4, fifteen plies; after Bd2-e3 the white men stand
// on dark squares and Black's bishop on a light one, far from its king: the
// separated bishop may be set aside. Only the root of a solve from a later
// position does it (its pre-tests are asked to); the first-move workers' pre-
// tests leave the bishop on the board.
TEST(SolveEntry, OnlyTheLaterPositionsPreTestsSetTheSeparatedBishopAside)
{
    for (const bool bSetAside : {true, false}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/8/8/b7/8/3B4/2K5 w - - 0 1", 8, 1));
        setup.root.m_dwSpecialHeuristics = SH_ONECOLORPLAYPOSSIBLE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        TChessboard* S = PrepareChildSlot(setup.root);
        TMove bishop{static_cast<BYTE>(Sq("d2")), static_cast<BYTE>(Sq("e3")), 0, 0};
        ASSERT_TRUE(MakeWhiteMove(*S, bishop));
        ASSERT_EQ(S->m_shPliesLeft, 14);
        ASSERT_EQ(S->m_byPassMode, 1);
        ASSERT_NE(S->m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE, 0u);
        EXPECT_FALSE(IsSkippedByPreTests(setup.root, *S, bishop, 1, bSetAside));
        EXPECT_EQ(S->m_aBoard[Sq("a4")] == PIECE_EMPTY, bSetAside) << bSetAside;
        EXPECT_EQ(IsOneColourPlay(*S), bSetAside) << bSetAside;
        EXPECT_EQ(S->m_nBlackBishops, bSetAside ? 0 : 1) << bSetAside;
    }
}

// A first move of the Sea snake is asked of the position after it: the set is
// read through the child's problem. The parent given here has none, so only
// the child's answer skips the move the set lacks.
TEST(SolveEntry, TheSeaSnakeSetIsAskedOfThePositionAfterTheFirstMove)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/8/K6R w - - 0 1", 2, 1));
    const TMove listed{static_cast<BYTE>(Sq("h1")), static_cast<BYTE>(Sq("h2")), 0, 0};
    setup.problem->SeaSnakeFirstMoves().insert(listed);
    TChessboard parent = setup.root;
    parent.m_pProblem = nullptr;
    for (const char* to : {"h2", "g1"}) {
        TChessboard* S = PrepareChildSlot(setup.root);
        TMove move{static_cast<BYTE>(Sq("h1")), static_cast<BYTE>(Sq(to)), 0, 0};
        ASSERT_TRUE(MakeWhiteMove(*S, move)) << to;
        S->m_dwSpecialHeuristics = SH_SEASNAKE;
        ASSERT_EQ(S->m_pProblem, setup.problem.get());
        EXPECT_EQ(IsSkippedByPreTests(parent, *S, move, 1, false), std::string(to) != "h2") << to;
    }
}

// The closing pass relaxes the heuristics when every key is asked for (bit 1
// of the solve mode) or no key is listed yet; the all-solutions option alone,
// with a key listed, does not: the heuristics are dropped and the closing pass
// runs without them. Here the pass under the heuristics finds the key, so a
// list that started empty holds it by then. The keys are the fixture's in
// every case.
TEST(SolveEntry, TheClosingPassRelaxesOnlyForEveryKeyOrAnEmptyList)
{
    const auto rows = LoadDirectMates(2);
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return !r.keys.empty(); });
    ASSERT_NE(row, rows.end());
    const struct {
        BYTE solveMode;
        WORD options;
        bool bListed;
        bool bRelaxed;
    } cases[] = {
        {SOLVEMODE_ALL_KEYS, 0, true, true},
        {SOLVEMODE_ALL_KEYS, 0, false, true},
        {0, 0, false, false},
        {0, PO_ALLSOLUTIONS, false, false},
        {0, PO_ALLSOLUTIONS, true, false},
        {0, 0, true, false},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row->fen, row->n, 1));
        setup.problem->m_byLastSolveMode = c.solveMode;
        setup.problem->m_wOptions = c.options;
        TMoveVector solutions;
        if (c.bListed) {
            TMove legal[kMaxMoves];
            const BYTE count = GenerateLegalWhiteMoves(setup.root, legal);
            const TMove* key = std::find_if(legal, legal + count, [&](const TMove& m) { return matesearch::IsKey(*row, m); });
            ASSERT_NE(key, legal + count);
            solutions.push_back(*key);
        }
        setup.root.m_dwSpecialHeuristics = SH_DONTLETBLACKQUEENCHECKTWICE | SH_SAVEQUEENROOK | SH_AREKINGSNEAR;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        (void)SolveProblem(&setup.root, static_cast<WORD>(2 * row->n - 1), solutions, {.bFreshStart = true, .nStartPass = 1});
        EXPECT_EQ(setup.context->m_choiceState.RelaxationStep() != 0, c.bRelaxed)
            << int(c.solveMode) << " " << c.options << " " << c.bListed;
        std::set<std::string> keys;
        for (const TMove& key : solutions)
            keys.insert(MoveCoordinates(key));
        EXPECT_EQ(keys, row->keys) << int(c.solveMode) << " " << c.options << " " << c.bListed;
    }
}

// The answer tells of the keys the passes proved: a list that already holds a
// move (an earlier run's) answers no key when the passes prove none, and the
// move stays listed. K+R against the king in the corner, the white king four
// moves away: the rook alone cannot cover the eighth rank and the flights, so
// White has no mate in two (by brute force too).
TEST(SolveEntry, TheAnswerTellsOfTheKeysThePassesProved)
{
    const char* fen = "k7/8/8/8/8/8/8/K6R w - - 0 1";
    perft::TRoot truth;
    ASSERT_TRUE(perft::SetUp(truth, fen, 3));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(truth.board, 2));
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(fen, 2, 0));
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    TMove legal[kMaxMoves];
    ASSERT_GT(GenerateLegalWhiteMoves(setup.root, legal), 0);
    TMoveVector solutions;
    solutions.push_back(legal[0]);
    const TSolveResult r = SolveProblem(&setup.root, 3, solutions, {.bFreshStart = true});
    EXPECT_EQ(r.code, TSolveCode::NoKey);
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_TRUE(IsSameMove(solutions[0], legal[0]));
}

// The solutions callback's calls, in order.
std::vector<TSolutionsNotice> g_notices;
void RecordNotice(TChessProblem*, TSolutionsNotice notice) { g_notices.push_back(notice); }

// The online tablebase's answer for the root, as the test gives it; no cache.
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
// preparation lists them as known keys and keeps no other first move: each is
// recorded among the problem's found keys and told to the solutions callback,
// once per key, only when there is a callback; the passes prove nothing, so
// the answer is no key, the keys are in the list, and the end notice follows.
TEST(SolveEntry, KnownKeysAreRecordedAndToldOncePerKeyOnlyWithACallback)
{
    std::string fen;
    std::set<std::string> keys;
    ASSERT_TRUE(krk::FindMateInSevenWithTwoKeys(fen, keys));
    g_tablebaseAnswer.clear();
    for (const std::string& key : keys)
        g_tablebaseAnswer[13].push_back(matesearch::ParseCoordinates(key.c_str()));
    SetWhiteMoveTablebaseSource(&TablebaseAnswer);
    SetCachedTablebaseSource(&NoCachedAnswer);
    const std::int16_t savedLevels = engine_settings::LichessLevels.exchange(2);
    for (const bool bCallback : {true, false}) {
        TChessProblem problem;
        ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, fen, 7, 1));
        TChessboard& start = *problem.GetStartPosition();
        const TSearchContextLease lease(start);
        StartSolveRecord(problem, {.callbacks = {.solutionsSoFar = bCallback ? &RecordNotice : nullptr}}, {start.m_pSearchContext});
        start.m_pProblem = &problem;
        start.m_pParent = nullptr;
        start.m_pSearchContext->m_placement.SetRoot(&start);
        SetDepthAndValidateStart(start, 13, true, nullptr);
        start.m_dwHeurParams = ComputeHeurParams(start);
        g_notices.clear();
        TMoveVector solutions;
        const TSolveResult r = SolveProblem(&start, 13, solutions, {.bFreshStart = true, .bFinalNotice = true, .nStartPass = 1});
        EXPECT_EQ(r.code, TSolveCode::NoKey) << fen << " " << bCallback;
        std::set<std::string> listed;
        for (const TMove& key : solutions)
            listed.insert(MoveCoordinates(key));
        EXPECT_EQ(listed, keys) << fen << " " << bCallback;
        EXPECT_EQ(FoundKeyMoves(problem).size(), bCallback ? keys.size() : 0u) << fen << " " << bCallback;
        if (bCallback) {
            std::vector<TSolutionsNotice> expected(keys.size(), TSolutionsNotice::KeysFound);
            expected.push_back(TSolutionsNotice::WithoutText);
            EXPECT_EQ(g_notices, expected) << fen;
        }
    }
    engine_settings::LichessLevels = savedLevels;
    SetWhiteMoveTablebaseSource(nullptr);
    SetCachedTablebaseSource(nullptr);
}

// Keys the passes prove are listed as moves, without the sort score the
// pre-scoring of a deeper root gave them (the key byte of a move played, or
// sent as a 32-bit value, is its en passant flag).
TEST(SolveEntry, KeysOfThePassesAreListedWithoutTheirSortScore)
{
    for (const auto& row : LoadDirectMates(3)) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, 0));
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        TMoveVector solutions;
        (void)SolveProblem(&setup.root, 5, solutions, {.bFreshStart = true, .nStartPass = 1});
        EXPECT_EQ(solutions.size(), row.keys.size()) << row.fen;
        for (const TMove& key : solutions)
            EXPECT_EQ(key.key, 0) << row.fen << " " << MoveCoordinates(key);
    }
}

// A solve with no plies or more plies than a search context holds (a
// stipulation the problem may be given) is reported as a fault, not answered
// as no key: nothing is searched and the list stays as it was. A solve
// without a root is its caller's fault: checked where the invariants are,
// reported in every build.
TEST(SolveEntry, PliesOutsideTheContextsRangeAreReportedAsAFault)
{
    // The plies, and the mate the refusal names: the reader's text for a stipulation past the range.
    const struct {
        int plies;
        const char* text;
    } cases[] = {
        {0, "Improper stipulation (1 to 300 moves): #0"},
        {TSearchContext::kPlies, "Improper stipulation (1 to 300 moves): #301"},
        {TSearchContext::kPlies + 1, "Improper stipulation (1 to 300 moves): #301"},
        {0xFFFF, "Improper stipulation (1 to 300 moves): #32768"},
    };
    for (const auto& [plies, text] : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/8/K6R w - - 0 1", 2, 1));
        TMoveVector solutions;
        for (const auto solve : {SolveProblem, SolveProblemWithLog}) {
            std::string message;
            try {
                (void)solve(&setup.root, static_cast<WORD>(plies), solutions, {.bFreshStart = true});
            } catch (const ChessException& e) {
                message = e.m_strMessage;
            }
            EXPECT_EQ(message, text) << plies;
        }
        EXPECT_TRUE(solutions.empty()) << plies;
        EXPECT_EQ(setup.problem->Run().m_counters.Processed(), 0u) << plies;
    }
    TMoveVector solutions;
    if constexpr (platform::kInvariantsChecked) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH((void)SolveProblem(nullptr, 3, solutions, {}), "invariant broken");
    } else {
        EXPECT_THROW((void)SolveProblem(nullptr, 3, solutions, {}), ChessException);
    }
}

// A check-only solve of a deep root ends right after its first moves are
// prepared and the required heuristics checked, before any search or
// shortcut; the missing heuristics are told first. A root of three plies or
// fewer is not prepared and is solved.
TEST(SolveEntry, ACheckOnlySolveEndsAfterThePreparationOfADeepRoot)
{
    const auto rows = LoadDirectMates(3);
    ASSERT_FALSE(rows.empty());
    const auto& row = rows.front();
    for (const bool bRequired : {false, true}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, 0));
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        if (bRequired)
            setup.problem->Run().m_dwRequiredHeuristics = SH_KEEPKINGONTHEEDGE;
        TMoveVector solutions;
        const TSolveResult r = SolveProblem(&setup.root, 5, solutions, {.bFreshStart = true, .bCheckOnly = true, .nStartPass = 1});
        EXPECT_EQ(r.code, bRequired ? TSolveCode::RequiredHeuristicsMissing : TSolveCode::CheckOnly) << row.fen;
        EXPECT_TRUE(solutions.empty()) << row.fen;
        EXPECT_EQ(setup.problem->Run().m_counters.Processed(), 0u) << row.fen;
        EXPECT_EQ(setup.context->m_plyMoves.MoveCount(5), 0) << row.fen;
    }
    const char* fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    TSearchSetup shallow;
    ASSERT_TRUE(shallow.SetUp(fen, 2, 0));
    shallow.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    TMoveVector solutions;
    const TSolveResult r = SolveProblem(&shallow.root, 3, solutions, {.bFreshStart = true, .bCheckOnly = true, .nStartPass = 1});
    EXPECT_EQ(r.code, TSolveCode::KeyFound);
    std::set<std::string> listed;
    for (const TMove& key : solutions)
        listed.insert(MoveCoordinates(key));
    perft::TRoot truth;
    ASSERT_TRUE(perft::SetUp(truth, fen, 3));
    TMove legal[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(truth.board, legal);
    std::vector<std::string> all;
    for (BYTE i = 0; i < count; ++i)
        all.push_back(MoveCoordinates(legal[i]));
    EXPECT_EQ(listed, KeysMatingByMinimax(fen, 2, all));
    EXPECT_FALSE(listed.empty());
}

// The solutions callback's calls in a solve under the forced-mate search.
std::vector<TSolutionsNotice> g_forcedMateNotices;
void RecordForcedMateNotice(TChessProblem*, TSolutionsNotice notice) { g_forcedMateNotices.push_back(notice); }

// Mates in two solved as mates in three under the forced-mate search, the
// quick pass first: the forced-mate search of each heuristic pass takes every
// first move, the keys the quick pass or an earlier pass proved too, and
// proves some of them again (the callback is told again). A key proved again
// is listed and recorded once, and every key listed mates in three by the
// plain minimax.
TEST(SolveEntry, TheForcedMateSearchTakesEveryFirstMoveAndAKeyProvedAgainIsListedOnce)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_GE(rows.size(), 3u);
    std::size_t notices = 0;
    std::size_t recorded = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = rows[i];
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, 3, 0));
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        modesetup::StartRecordInMode(*setup.problem, {.m_pfnSolutionsSoFar = &RecordForcedMateNotice}, setup.context.get());
        g_forcedMateNotices.clear();
        TMoveVector solutions;
        // No fresh start: the quick pass runs before the heuristic passes.
        (void)SolveProblem(&setup.root, 5, solutions, {.nStartPass = 1});
        std::set<std::string> listed;
        for (const TMove& key : solutions)
            listed.insert(MoveCoordinates(key));
        EXPECT_EQ(listed.size(), solutions.size()) << row.fen;
        EXPECT_EQ(FoundKeyMoves(*setup.problem).size(), solutions.size()) << row.fen;
        for (const std::string& key : row.keys)
            EXPECT_EQ(listed.count(key), 1u) << row.fen << " " << key;
        std::vector<std::string> all(listed.begin(), listed.end());
        EXPECT_EQ(KeysMatingByMinimax(row.fen, 3, all), listed) << row.fen;
        notices += g_forcedMateNotices.size();
        recorded += solutions.size();
    }
    EXPECT_GT(notices, recorded);
}

} // namespace


namespace {

// The problem's found keys at the first progress report of the root.
const TChessProblem* g_pProgressProblem = nullptr;
std::optional<std::size_t> g_foundAtFirstProgress;
void NoteFoundAtFirstProgress(const TChessboard* position, const char*)
{
    if (position != nullptr && g_pProgressProblem != nullptr && !g_foundAtFirstProgress)
        g_foundAtFirstProgress = FoundKeyMoves(*g_pProgressProblem).size();
}

// A lone queen against the king in the corner, as a mate in three under the
// single-queen mate (no mate in one): the logging solve runs the key-square
// search of the first-move workers before its passes, which records every
// key it proves, so the problem holds them at the first progress report of a
// pass. The plain solve tries the pattern's candidate squares, none of which
// is given here, and proves its keys in the passes, one at a time. Both list
// each key once, and every key listed mates in three by the minimax.
TEST(SolveEntry, TheLoggingSolveRunsTheKeySquareSearchBeforeItsPasses)
{
    const char* fen = "k7/8/2K5/8/8/8/8/7Q w - - 0 1";
    perft::TRoot truth;
    ASSERT_TRUE(perft::SetUp(truth, fen, 5));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(truth.board, 1));
    TMove legal[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(truth.board, legal);
    std::vector<std::string> all;
    for (BYTE i = 0; i < count; ++i)
        all.push_back(MoveCoordinates(legal[i]));
    const std::set<std::string> mating = KeysMatingByMinimax(fen, 3, all);
    for (const bool bLog : {true, false}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, 3, 1));
        setup.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        modesetup::StartRecordInMode(*setup.problem, {.m_pfnSolutionsSoFar = &RecordNotice}, setup.context.get());
        g_pProgressProblem = setup.problem.get();
        g_foundAtFirstProgress.reset();
        const TProgressCallback saved = g_pfnProgressCallback.exchange(&NoteFoundAtFirstProgress);
        TMoveVector solutions;
        const auto solve = bLog ? SolveProblemWithLog : SolveProblem;
        const TSolveResult r = solve(&setup.root, 5, solutions, {.bFreshStart = true, .nStartPass = 1});
        g_pfnProgressCallback.store(saved);
        g_pProgressProblem = nullptr;
        EXPECT_EQ(r.code, TSolveCode::KeyFound) << bLog;
        std::set<std::string> listed;
        for (const TMove& key : solutions)
            listed.insert(MoveCoordinates(key));
        EXPECT_EQ(listed.size(), solutions.size()) << bLog;
        EXPECT_FALSE(listed.empty()) << bLog;
        for (const std::string& key : listed)
            EXPECT_EQ(mating.count(key), 1u) << bLog << " " << key;
        EXPECT_EQ(FoundKeyMoves(*setup.problem).size(), solutions.size()) << bLog;
        ASSERT_TRUE(g_foundAtFirstProgress.has_value()) << bLog;
        if (bLog)
            EXPECT_GE(*g_foundAtFirstProgress, 2u);
        else
            EXPECT_LE(*g_foundAtFirstProgress, 1u);
    }
}

} // namespace
