// The fixture's four-movers solved on fifteen threads with three
// multithreading levels and two scheduler levels, the process-wide cap of
// scheduler workers at one and at two, while another thread sends random
// requests: pauses, resumes and reorders that swap or postpone the move
// under analysis leave the keys exact; random stops, and reorders that skip
// the move under analysis, let every solve end. A watchdog fails the test
// when a solve hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/runner/scheduler_level.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "support/mate_search_setup.h"
#include "support/threaded_solve.h"

namespace {

using matesearch::LoadDirectMates;
using threadedsolve::SetUpThreadedProblem;
using threadedsolve::SolveWithin;

constexpr int kThreads = 15;
constexpr int kLevels = 3;
constexpr int kSchedulerLevels = 2;

enum class TRequests { PausesAndReorders, SkipsAndStops };

// Sends random requests to one problem until told to end.
class TRandomRequester {
public:
    TRandomRequester(TChessProblem& problem, TRequests kind, unsigned seed)
        : m_state(problem.m_schedulerState), m_plies(problem.m_shPlies), m_kind(kind), m_rng(seed),
          m_thread([this] { Run(); })
    {
    }
    ~TRandomRequester()
    {
        m_bDone = true;
        m_thread.join();
    }
    TRandomRequester(const TRandomRequester&) = delete;
    TRandomRequester& operator=(const TRandomRequester&) = delete;

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    void Sleep(int low, int high) { std::this_thread::sleep_for(std::chrono::milliseconds(Pick(low, high))); }
    // Every branch, or one of the branches the solve's workers may have.
    std::int16_t Owner() { return Pick(0, 2) == 0 ? kAllBranches : static_cast<std::int16_t>(Pick(0, 60)); }

    // A bounded number of requests per solve: a search that a reorder made
    // give up is searched again, so requests without end would starve even a
    // correct solve on a slow (instrumented) build.
    static constexpr int kRequestsPerSolve = 60;

    void Run()
    {
        for (int sent = 0; !m_bDone; ++sent) {
            Sleep(1, 12);
            if (sent >= kRequestsPerSolve)
                continue;
            if (m_kind == TRequests::SkipsAndStops) {
                if (Pick(0, 1) == 0)
                    m_state.RequestReorder(Owner(), Level(), 0);
                else
                    // Mostly single branches, now and then every one.
                    m_state.Set(SCHEDULER_STOP, Pick(0, 5) == 0 ? kAllBranches : static_cast<std::int16_t>(Pick(0, 60)));
                continue;
            }
            if (Pick(0, 2) == 0) {
                m_state.Set(SCHEDULER_PAUSE, Owner());
                Sleep(1, 20);
                m_state.SetNormal();
            } else {
                m_state.RequestReorder(Owner(), Level(), static_cast<std::uint8_t>(Pick(1, 2)));
            }
        }
    }

    // Any level of the search, and one above it.
    std::uint16_t Level() { return static_cast<std::uint16_t>(Pick(1, m_plies + 1)); }

    TSchedulerState& m_state;
    const int m_plies;
    const TRequests m_kind;
    std::mt19937 m_rng;
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

// Keeps the process-wide cap of scheduler workers for the length of a scope.
struct TWorkerCap {
    explicit TWorkerCap(int cap) { SetSchedulerWorkerCapOverride(cap); }
    ~TWorkerCap() { SetSchedulerWorkerCapOverride(-1); }
    TWorkerCap(const TWorkerCap&) = delete;
    TWorkerCap& operator=(const TWorkerCap&) = delete;
};

// Ends the whole test binary when a solve stopped for all still does not
// end: a hang must not keep the suite waiting.
struct THangWatchdog {
    explicit THangWatchdog(const std::string& what)
        : m_thread([this, what] {
              for (int i = 0; i < 1200 && !m_bDone; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!m_bDone) {
                  std::fprintf(stderr, "hang: %s did not end within two minutes\n", what.c_str());
                  std::_Exit(1);
              }
          })
    {
    }
    ~THangWatchdog()
    {
        m_bDone = true;
        m_thread.join();
    }
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

const char* NameOf(TRequests kind)
{
    return kind == TRequests::PausesAndReorders ? "pauses, resumes, swaps and postponements" : "skips and stops";
}

void SolveEveryFourMover(int cap, TRequests kind)
{
    const TWorkerCap workerCap(cap);
    unsigned seed = 37U + 10U * static_cast<unsigned>(kind) + static_cast<unsigned>(cap);
    for (const auto& row : LoadDirectMates(4)) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpThreadedProblem(problem, row.fen, row.n, kThreads, 6, kLevels, kSchedulerLevels)) << row.fen;
        const std::string what = row.fen + " with " + NameOf(kind) + ", cap " + std::to_string(cap);
        const THangWatchdog watchdog(what);
        std::optional<std::set<std::string>> keys;
        {
            const TRandomRequester requests(problem, kind, seed++);
            keys = SolveWithin(problem, std::chrono::seconds(60));
        }
        ASSERT_TRUE(keys.has_value()) << what << ": the solve did not end";
        if (kind == TRequests::PausesAndReorders) {
            EXPECT_EQ(*keys, row.keys) << what;
        }
    }
    EXPECT_EQ(CountRunningSchedulerWorkers(), 0);
}

TEST(SchedulerStress, PausesResumesAndReordersLeaveTheKeysExact)
{
    for (int cap : {1, 2})
        SolveEveryFourMover(cap, TRequests::PausesAndReorders);
}

TEST(SchedulerStress, EverySolveEndsUnderRandomSkipsAndStops)
{
    for (int cap : {1, 2})
        SolveEveryFourMover(cap, TRequests::SkipsAndStops);
}

} // namespace
