// The solve entry finds exactly the published keys, obeys its stop rules and
// a stop request from another thread, and refuses a problem whose required
// heuristics are missing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/heuristics/special_heuristics.h"
#include "engine/mate_search_setup.h"
#include "engine/search/solve_entry.h"

namespace {

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// The set in keys swallows repeats, so listed keeps the raw length of the solution list; the two
// differ when a key was listed twice.
struct TSolveOutcome {
    BYTE result = 0;
    std::set<std::string> keys;
    std::size_t listed = 0;
};

// Solves the set-up root as "#n" with all solutions, single thread.
TSolveOutcome Solve(TSearchSetup& setup, int n, bool bLimitSecondPass = false)
{
    TMoveVector solutions;
    TSolveOutcome outcome;
    // A mate in n takes n white and n - 1 black moves, hence 2n - 1 plies: 5 for a mate in three.
    outcome.result = SolveProblem(&setup.root, static_cast<WORD>(2 * n - 1), solutions, bLimitSecondPass, false, true,
                                  false, false, 0);
    for (const TMove& key : solutions)
        outcome.keys.insert(MoveCoordinates(key));
    outcome.listed = solutions.size();
    return outcome;
}

// The rows are loaded once and live until the program ends, so the returned pointer stays valid. A
// position absent from the fixture gives nullptr, which callers must check.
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
        const TSolveOutcome outcome = Solve(setup, row.n);
        EXPECT_EQ(outcome.keys, row.keys) << row.fen;
        EXPECT_EQ(outcome.listed, row.keys.size()) << "a key was listed twice: " << row.fen;
        // Rows without a key are expected to end in SOLVE_NO_KEY, so the fixture may hold
        // unsolvable positions too.
        EXPECT_EQ(outcome.result, row.keys.empty() ? SOLVE_NO_KEY : SOLVE_KEY_FOUND) << row.fen;
        ++solved;
    }
    // Without this floor, a fixture that loads empty or cut short would let the loop pass with
    // little or nothing checked.
    EXPECT_GE(solved, 200);
}

TEST(SolveEntry, StopRulesReturnAfterTheirNumberOfKeys)
{
    // Three keys by the fixture: c3a1, c3b2, c3d2.
    const std::string fen = "2Q5/8/8/3PR1K1/4R3/2B5/8/3k4 w - - 0 1";
    const auto* row = FindRow(fen);
    ASSERT_NE(row, nullptr);
    // The expected counts 1, 2 and 3 below rest on exactly three keys. With three, stopping at the
    // third and not stopping at all give the same count.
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
        // The stop rules are read from the problem, so they go in after SetUp and before Solve;
        // each case gets a fresh setup so that no state carries over.
        setup.problem->m_byLastSolveMode = c.solveMode;
        setup.problem->m_wOptions = c.options;
        const TSolveOutcome outcome = Solve(setup, row->n);
        EXPECT_EQ(outcome.result, SOLVE_KEY_FOUND);
        EXPECT_EQ(outcome.keys.size(), c.keys) << int(c.solveMode) << " " << c.options;
        // Which keys turn up before the stop is left open; each one found only has to be among the
        // fixture's.
        for (const std::string& key : outcome.keys)
            EXPECT_TRUE(row->keys.count(key)) << key;
    }
}

TEST(SolveEntry, StopRequestFromAnotherThreadEndsTheSolvePromptly)
{
    // The initial position has no mate in six: an exhaustive search of it
    // would run far longer than this test waits.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 0));
    std::atomic<bool> bDone{false};
    // The thread works on setup by reference while the main thread is inside Solve, so it must be
    // joined before setup goes out of scope.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        setup.problem->m_schedulerState.m_shOwnerBranchId.store(-1);
        setup.problem->m_schedulerState.m_ucState.store(3);
    });
    const auto start = std::chrono::steady_clock::now();
    const TSolveOutcome outcome = Solve(setup, 6);
    // Taken before the join, so the time covers the solve alone. The limit of 5000 ms includes the
    // 300 ms before the request is made.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    bDone = true;
    stopper.join();
    EXPECT_EQ(outcome.result, SOLVE_NO_KEY);
    EXPECT_TRUE(outcome.keys.empty());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 5000);
}

TEST(SolveEntry, MissingRequiredHeuristicsGive127BeforeAnySearch)
{
    const auto rows = LoadDirectMates();
    // A row that has keys is needed: with a keyless one, the empty key set expected below would
    // prove nothing about the refusal.
    const auto it = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.n == 3 && !r.keys.empty(); });
    ASSERT_NE(it, rows.end());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(it->fen, it->n, 0));
    setup.problem->m_dwRequiredHeuristics = SH_KEEPKINGONTHEEDGE;
    const TSolveOutcome outcome = Solve(setup, it->n);
    EXPECT_EQ(outcome.result, SOLVE_REQUIRED_HEURISTICS_MISSING);
    EXPECT_TRUE(outcome.keys.empty());
    // A processed count still at zero shows that the refusal came before a first move was
    // searched.
    EXPECT_EQ(setup.problem->m_nProcessed.load(), 0u);
}

TEST(SolveEntry, SecondPassSearchesTheMovesLeftDoubtful)
{
    // Without heuristics a first move is left doubtful only when a repetition
    // on the path kept its answer open; the second pass must search it again.
    // The rows of four moves have such first moves.
    int withDoubtful = 0;
    for (const auto& row : LoadDirectMates()) {
        if (row.n != 4)
            continue;
        TSearchSetup limited;
        ASSERT_TRUE(limited.SetUp(row.fen, row.n, 0));
        // The same row is solved on two separate setups, first with the second pass limited and
        // then without, so the processed counts can be compared. The keys must agree with the
        // fixture either way.
        const TSolveOutcome once = Solve(limited, row.n, true);
        TSearchSetup full;
        ASSERT_TRUE(full.SetUp(row.fen, row.n, 0));
        const TSolveOutcome twice = Solve(full, row.n, false);
        EXPECT_EQ(once.keys, row.keys) << row.fen;
        EXPECT_EQ(twice.keys, row.keys) << row.fen;
        EXPECT_GE(full.problem->m_nProcessed.load(), limited.problem->m_nProcessed.load()) << row.fen;
        // Adds one for each row where the full solve processed more than the limited one.
        withDoubtful += full.problem->m_nProcessed.load() > limited.problem->m_nProcessed.load();
    }
    // At least one row must show the extra work, or the comparison above would hold even if the
    // second pass never ran.
    EXPECT_GT(withDoubtful, 0);
}

// A lone bishop beside the queen allows the swap; a knight in its place, or a second bishop on c1,
// prevents it.
TEST(SolveEntry, SwapsKingOnEdgeForSurroundedKingOnlyForQueenAndBishop)
{
    struct Case {
        const char* fen;
        bool bSwapped;
    } cases[] = {
        {"7k/8/6K1/8/8/8/8/QB6 w - - 0 1", true},
        {"7k/8/6K1/8/8/8/8/QN6 w - - 0 1", false},
        {"7k/8/6K1/8/8/8/8/QBB5 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1));
        setup.root.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
        setup.context->m_bEdgeStrict = 1;
        EXPECT_EQ(setup.root.SwapKingOnEdgeForSurroundedKing(), c.bSwapped) << c.fen;
        // Equality on the whole mask checks that the swap replaces the old flag instead of adding
        // to it, and that a refused swap leaves the mask as it was.
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics,
                  c.bSwapped ? static_cast<DWORD>(SH_ASSERTBLACKKINGSURROUNDED) : static_cast<DWORD>(SH_KEEPKINGONTHEEDGE))
            << c.fen;
    }
}

} // namespace
