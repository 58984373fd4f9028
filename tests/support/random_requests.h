// Random scheduler requests sent to one problem from a thread of their own
// while it is solved, as a user clicking pause, resume, skip, swap or postpone
// (or stop) in the progress view would: the stress test and solve-bench's
// --requests mode use them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"

namespace randomrequests {

enum class TRequests {
    // Pauses, resumes, reorders that swap or postpone at any level, and skips
    // at any level, the first move under analysis included: the keys stay
    // exact (a skipped first move, or one whose reply or later move was
    // skipped, is left undecided and searched again).
    PausesAndReorders,
    SkipsAndStops,     // reorders that skip, and stops: every solve still ends
};

inline const char* NameOf(TRequests kind)
{
    return kind == TRequests::PausesAndReorders ? "pauses, resumes, skips, swaps and postponements"
                                                : "skips and stops";
}

// Sends random requests to one problem until destroyed, each to the
// scheduler of the problem's current solving record: a solve starts a record
// of its own after the requester starts.
class TRandomRequester {
public:
    TRandomRequester(TChessProblem& problem, TRequests kind, unsigned seed)
        : m_problem(problem), m_plies(problem.m_shPlies), m_kind(kind), m_rng(seed)
    {
        // The problem's record is made here, not raced for on the requests' thread.
        (void)m_problem.Run();
        m_thread = std::thread([this] { Run(); });
    }
    ~TRandomRequester()
    {
        m_bDone = true;
        m_thread.join();
    }
    TRandomRequester(const TRandomRequester&) = delete;
    TRandomRequester& operator=(const TRandomRequester&) = delete;

    int Sent() const { return m_sent.load(); }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    void Sleep(int low, int high) { std::this_thread::sleep_for(std::chrono::milliseconds(Pick(low, high))); }
    // Every branch, or one of the branches the solve's workers may have.
    std::int16_t Owner() { return Pick(0, 2) == 0 ? kAllBranches : static_cast<std::int16_t>(Pick(0, 60)); }
    // Any level of the search, and one above it.
    std::uint16_t Level() { return static_cast<std::uint16_t>(Pick(1, m_plies + 1)); }
    // A skip's level: any level of the search and one above it (from the
    // first moves' plies up a skip cuts the first move under analysis short),
    // or, as often again, the first move under analysis as the shell names it.
    std::uint16_t SkipLevel()
    {
        return Pick(0, 4) == 0 ? ResolveReorderLevel(kReorderAtFirstMoves, static_cast<std::uint16_t>(m_plies)) : Level();
    }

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
            m_sent.store(sent + 1);
            TSchedulerState& state = m_problem.Run().m_schedulerState;
            if (m_kind == TRequests::SkipsAndStops) {
                if (Pick(0, 1) == 0)
                    state.RequestReorder(Owner(), Level(), 0);
                else
                    // Mostly single branches, now and then every one.
                    state.Set(SCHEDULER_STOP, Pick(0, 5) == 0 ? kAllBranches : static_cast<std::int16_t>(Pick(0, 60)));
                continue;
            }
            if (Pick(0, 2) == 0) {
                state.Set(SCHEDULER_PAUSE, Owner());
                Sleep(1, 20);
                state.SetNormal();
            } else {
                const auto action = static_cast<std::uint8_t>(Pick(m_plies > 1 ? 0 : 1, 2));
                state.RequestReorder(Owner(), action == 0 ? SkipLevel() : Level(), action);
            }
        }
    }

    TChessProblem& m_problem;
    const int m_plies;
    const TRequests m_kind;
    std::mt19937 m_rng;
    std::atomic<bool> m_bDone{false};
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

} // namespace randomrequests
