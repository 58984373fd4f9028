// The fixture's four-movers solved on fifteen threads with three
// multithreading levels and two scheduler levels, the process-wide cap of
// scheduler workers at one and at two, while another thread sends random
// requests: pauses, resumes, and reorders that skip, swap or postpone the
// move under analysis at any level (the first move included) leave the keys
// exact; random stops, and skips, let every solve end. A watchdog fails the
// test when a solve hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/runner/scheduler_level.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "support/mate_search_setup.h"
#include "support/random_requests.h"
#include "support/threaded_solve.h"

namespace {

using matesearch::LoadDirectMates;
using randomrequests::NameOf;
using randomrequests::TRandomRequester;
using randomrequests::TRequests;
using threadedsolve::SetUpThreadedProblem;
using threadedsolve::SolveWithin;

constexpr int kThreads = 15;
constexpr int kLevels = 3;
constexpr int kSchedulerLevels = 2;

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
