// Many short searches through nested multithreading levels whose workers come
// from the thread pool: left alone, paused and resumed at random, stopped for
// all in the middle of a level, or stopped at the node's own branch. Each one
// ends with the fixture's answer where nothing stopped it, and afterwards no
// worker of a level runs and no pool thread is busy. Whole solves through the
// engine entry on fifteen threads with three levels, paused and resumed at
// random, keep their keys exact and leave no thread busy either. Preparing a
// solve lets the pool grow to what the solve may run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "board/move_list.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/scheduler_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "platform/thread_pool.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "support/mate_search_setup.h"
#include "support/sanitizer_build.h"
#include "support/threaded_solve.h"
#include "engine/runner/solve_settings.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::TSearchSetup;
using sanitizerbuild::Scaled;
using namespace std::chrono_literals;

// How a search is disturbed while it runs.
enum class TDisturbance { None, PausesAndResumes, StopForAll, StopOfTheNodesBranch };

const char* NameOf(TDisturbance d)
{
    switch (d) {
    case TDisturbance::None: return "undisturbed";
    case TDisturbance::PausesAndResumes: return "paused and resumed";
    case TDisturbance::StopForAll: return "stopped for all";
    case TDisturbance::StopOfTheNodesBranch: return "stopped at its branch";
    }
    return "?";
}

// A fixture row's position as a white node deep enough below the start for
// a level to open at it and further levels two plies below.
struct TDeepLevelNode {
    TSearchSetup setup;
    TChessboard* node = nullptr;
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;

    bool SetUp(const std::string& fen, int n, int pliesAtStart, int cap, int levels)
    {
        if (!setup.SetUp(fen, n, 2, pliesAtStart))
            return false;
        TSearchContext& X = *setup.context;
        const WORD p = setup.root.m_shPliesLeft;
        node = &X.m_stacks.WritablePlyStack()[p + 1];
        *node = setup.root;
        node->m_pSearchContext = &X;
        node->m_pParent = nullptr;
        X.m_levelWorker.SetThreadCap(static_cast<BYTE>(cap));
        setup.problem->m_byMultithreadingLevels = static_cast<BYTE>(levels);
        count = GenerateLegalWhiteMoves(*node, moves);
        return true;
    }
};

// Disturbs the problem's search from a thread of its own until destroyed.
class TDisturber {
public:
    // bAtALevel: the disturbance begins once a level worker runs.
    TDisturber(TChessProblem& problem, TDisturbance kind, std::int16_t nodeBranch, unsigned seed, bool bAtALevel)
        : m_state(problem.Run().m_schedulerState), m_kind(kind), m_nodeBranch(nodeBranch), m_bAtALevel(bAtALevel), m_rng(seed),
          m_thread([this] { Run(); })
    {
    }
    ~TDisturber()
    {
        m_bDone = true;
        m_thread.join();
    }
    TDisturber(const TDisturber&) = delete;
    TDisturber& operator=(const TDisturber&) = delete;

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    // Until some level worker runs: the disturbance is to hit a level.
    bool WaitForLevelWorkers()
    {
        while (!m_bDone && CountRunningLevelWorkers() == 0)
            std::this_thread::sleep_for(100us);
        return !m_bDone;
    }

    void Run()
    {
        if (m_kind == TDisturbance::None || (m_bAtALevel && !WaitForLevelWorkers()))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(Pick(0, 3)));
        switch (m_kind) {
        case TDisturbance::StopForAll:
            m_state.StopAll();
            return;
        case TDisturbance::StopOfTheNodesBranch:
            m_state.Set(SCHEDULER_STOP, m_nodeBranch);
            return;
        default:
            break;
        }
        for (int sent = 0; sent < 20 && !m_bDone; ++sent) {
            // Every branch, or one of the workers' branches.
            const std::int16_t owner = Pick(0, 2) == 0 ? kAllBranches : static_cast<std::int16_t>(Pick(0, 40));
            m_state.Set(SCHEDULER_PAUSE, owner);
            std::this_thread::sleep_for(std::chrono::milliseconds(Pick(1, 8)));
            m_state.SetNormal();
            std::this_thread::sleep_for(std::chrono::milliseconds(Pick(1, 5)));
        }
    }

    TSchedulerState& m_state;
    const TDisturbance m_kind;
    const std::int16_t m_nodeBranch;
    const bool m_bAtALevel;
    std::mt19937 m_rng;
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

// No worker of a level runs, and every pool thread is idle again.
void ExpectNothingLeftRunning(const std::string& what)
{
    EXPECT_EQ(CountRunningLevelWorkers(), 0) << what;
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0) << what;
    EXPECT_TRUE(platform::thread_pool::WaitUntilIdle(5000)) << what << ": a pool thread is still busy";
}

// Four-movers searched as eight-movers from two plies below the start, with
// three levels of three workers: a level at the node and one at every white
// node two plies below it. The instrumented builds take fewer rows.
TEST(LevelThreadsStress, ShortNestedLevelSearchesEndAsTheyShouldAndLeaveNoThreadBusy)
{
    const auto rows = LoadDirectMates(4);
    const std::size_t kRows = sanitizerbuild::kSlowdown > 1 ? 4 : 6;
    ASSERT_GE(rows.size(), kRows);
    TakePeakRunningLevelWorkers();
    platform::thread_pool::ResetCounters();
    unsigned seed = 61;
    int searches = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
        const auto& row = rows[i];
        for (TDisturbance kind : {TDisturbance::None, TDisturbance::PausesAndResumes, TDisturbance::StopForAll,
                                  TDisturbance::StopOfTheNodesBranch}) {
            const std::string what = row.fen + " " + NameOf(kind);
            TDeepLevelNode level;
            ASSERT_TRUE(level.SetUp(row.fen, 8, 17, 3, 3)) << what;
            TChessProblem& problem = *level.setup.problem;
            TSearchResult r = SEARCH_NO_MATE;
            {
                const TDisturber disturber(problem, kind, level.node->m_pSearchContext->m_placement.BranchId(), seed++, true);
                auto answer = std::async(std::launch::async, [&level] {
                    return StartMultithreadingLevel(*level.node, level.count, level.moves, true, TLevelLog::Silent);
                });
                if (answer.wait_for(Scaled(std::chrono::seconds(60))) != std::future_status::ready) {
                    problem.Run().m_schedulerState.StopAll();
                    answer.wait();
                    FAIL() << what << " did not end within the limit";
                }
                const TLevelHandOff handOff = answer.get();
                ASSERT_TRUE(handOff.IsAnswered()) << what;
                r = handOff.result;
            }
            if (kind == TDisturbance::None || kind == TDisturbance::PausesAndResumes)
                EXPECT_EQ(r, SEARCH_MATE) << what;
            else
                EXPECT_TRUE(r == SEARCH_MATE || r == SEARCH_NO_MATE || r == SEARCH_INTERRUPTED) << what << ": " << int{ResultCode(r)};
            ExpectNothingLeftRunning(what);
            ++searches;
        }
    }
    EXPECT_GT(TakePeakRunningLevelWorkers(), 3) << "no level below the first level ran";
    // The workers of all those levels ran on threads the pool kept.
    const platform::thread_pool::Figures f = platform::thread_pool::GetFigures();
    EXPECT_GT(f.nStarts, static_cast<std::uint64_t>(3 * searches));
    EXPECT_LT(f.nCreated * 4, f.nStarts);
}

// Whole solves on fifteen threads with three levels and the scheduler on,
// paused and resumed at random: the fixture's keys, and no thread left busy.
TEST(LevelThreadsStress, PausedAndResumedSolvesKeepTheirKeysAndLeaveNoThreadBusy)
{
    unsigned seed = 610;
    for (int n : {3, 4}) {
        const auto rows = LoadDirectMates(n);
        for (std::size_t i = 0; i < rows.size() && i < (sanitizerbuild::kSlowdown > 1 ? 3U : 12U); ++i) {
            const auto& row = rows[i];
            TChessProblem problem;
            ASSERT_TRUE(threadedsolve::SetUpThreadedProblem(problem, row.fen, row.n, 15, 6, 3, 2)) << row.fen;
            std::optional<std::set<std::string>> keys;
            {
                const TDisturber disturber(problem, TDisturbance::PausesAndResumes, kAllBranches, seed++, false);
                keys = threadedsolve::SolveWithin(problem, Scaled(std::chrono::seconds(60)));
            }
            ASSERT_TRUE(keys.has_value()) << row.fen << ": the solve did not end";
            EXPECT_EQ(*keys, row.keys) << row.fen;
            ExpectNothingLeftRunning(row.fen);
        }
    }
}

// Preparing a solve lets the pool grow to every scheduler worker the cap
// allows besides the first-move and level workers, and never shrinks it.
TEST(LevelThreadsStress, PreparingASolveLetsThePoolGrowToWhatTheSolveMayRun)
{
    platform::thread_pool::SetMaximum(platform::thread_pool::GetFigures().nKept);
    TChessProblem problem;
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(threadedsolve::SetUpThreadedProblem(problem, rows.front().fen, 2, 4, 6, 2, 0));
    const std::size_t maximum = platform::thread_pool::GetFigures().nMaximum;
    EXPECT_EQ(maximum, ThreadPoolMaximumForSolves());
    EXPECT_GE(maximum, static_cast<std::size_t>(SchedulerWorkerCap()) + 64 * 64);
    platform::thread_pool::SetMaximum(maximum + 100);
    ASSERT_TRUE(threadedsolve::SetUpThreadedProblem(problem, rows.front().fen, 2, 4, 6, 2, 0));
    EXPECT_EQ(platform::thread_pool::GetFigures().nMaximum, maximum + 100);
    platform::thread_pool::SetMaximum(0);
}

} // namespace
