// Problems solved through their engine entry on threads of their own: set
// up with chosen multithreading and scheduler levels, and solved under a
// watchdog that stops a solve which does not end within its limit.
#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <string>

#include "mate_search_setup.h"
#include "problems/chess_problem.h"
#include "engine/runner/solve_settings.h"
#include "engine/runner/engine_entry.h"

namespace threadedsolve {

// A problem for the engine entry solved on threads: all keys (mode 6) or the
// first key only (mode 5), with the given multithreading and scheduler levels.
inline bool SetUpThreadedProblem(TChessProblem& problem, const std::string& fen, int n, int threads, BYTE mode, int levels,
                                 int scheduler)
{
    problem.m_chThreadsOption2 = static_cast<signed char>(levels);
    problem.m_shSchedulerLevelsOption = static_cast<std::int16_t>(scheduler);
    if (!matesearch::SetUpProblemForEngineEntry(problem, fen, n, threads))
        return false;
    problem.m_bySolveModeRequest = mode;
    PrepareSolveSettings(problem, 0);
    return problem.m_byMultithreadingLevels == levels;
}

// Solves through the engine entry on a thread of its own; the keys, or
// nothing when the solve did not end within the limit (it is then stopped
// for all and waited for).
inline std::optional<std::set<std::string>> SolveWithin(TChessProblem& problem, std::chrono::seconds limit,
                                                        const TSolveRunRequest& request = {})
{
    auto solved = std::async(std::launch::async, [&problem, request] {
        std::set<std::string> keys;
        for (const TMove& key : RunSolver(problem, {.request = request}).keys)
            keys.insert(matesearch::MoveCoordinates(key));
        return keys;
    });
    if (solved.wait_for(limit) != std::future_status::ready) {
        problem.Run().m_schedulerState.StopAll();
        solved.wait();
        return std::nullopt;
    }
    return solved.get();
}

} // namespace threadedsolve
