// The timing hook of the first-move workers: told of every search of a first
// move, with sound times and the table's result; the keys of a solve stay
// exactly the fixture's with the hook set.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/runner/first_move_timing.h"
#include "support/mate_search_setup.h"
#include "support/solve_bench_problem.h"

namespace {

// Solves fixture problems with a collecting hook in place and compares what the hook was told with
// the fixture's keys. Collect appends each record to g_searches under g_mutex, since several
// workers may report at once. The first test reads the vector without the lock, but only after the
// solve has returned and THookScope has removed the hook. The second test relies on that removal
// and on clearing the vector itself.
std::mutex g_mutex;
std::vector<TFirstMoveSearchTiming> g_searches;

void Collect(const TFirstMoveSearchTiming& t)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_searches.push_back(t);
}

struct THookScope {
    THookScope()
    {
        g_searches.clear();
        // Set only after the vector is emptied, so no record of this solve is wiped and none of an
        // earlier row is counted.
        g_pfnFirstMoveTimingHook.store(&Collect);
    }
    // Runs also when the ASSERT_TRUE inside the scope leaves the test early, so no later solve
    // reports into the vector.
    ~THookScope() { g_pfnFirstMoveTimingHook.store(nullptr); }
};

TEST(FirstMoveTiming, EverySearchIsToldWithSoundTimesAndTheKeysStayExact)
{
    const std::vector<matesearch::TDirectMate> rows = matesearch::LoadDirectMates(3);
    ASSERT_GE(rows.size(), 3u);
    constexpr int kThreads = 4;
    for (std::size_t i = 0; i < 3; ++i) {
        const matesearch::TDirectMate& row = rows[i];
        std::vector<std::string> keys;
        std::uint64_t nodes = 0;
        std::string reason;
        {
            THookScope hook;
            ASSERT_TRUE(matesearch::SolveBenchProblem(row.fen, row.n, kThreads, {}, keys, nodes, reason)) << reason;
        }
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), row.keys) << row.fen;
        ASSERT_FALSE(g_searches.empty()) << row.fen;
        std::set<std::string> keysTold;
        for (const TFirstMoveSearchTiming& t : g_searches) {
            EXPECT_LE(t.startNs, t.endNs) << row.fen;
            // Worker numbers count from zero: with four threads 3 passes and 4 fails.
            EXPECT_LT(t.worker, static_cast<std::uint64_t>(kThreads)) << row.fen;
            EXPECT_TRUE(t.passMode == 1 || t.passMode == 2) << row.fen << " pass mode " << int{t.passMode};
            if (t.result == 1)
                keysTold.insert(matesearch::MoveCoordinates(t.move));
        }
        // Equality works both ways: a key never reported with result 1 fails, and so does another
        // move reported with it.
        EXPECT_EQ(keysTold, row.keys) << row.fen;
    }
}

TEST(FirstMoveTiming, NoHookNoRecords)
{
    g_searches.clear();
    const matesearch::TDirectMate row = matesearch::LoadDirectMates(2).front();
    std::vector<std::string> keys;
    std::uint64_t nodes = 0;
    std::string reason;
    ASSERT_TRUE(matesearch::SolveBenchProblem(row.fen, row.n, 2, {}, keys, nodes, reason)) << reason;
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), row.keys);
    EXPECT_TRUE(g_searches.empty());
}

} // namespace
