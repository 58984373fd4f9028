// One problem of solve-bench: a FEN with White to move solved as "#n" with all
// solutions through the engine entry; shared by the bench and its tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mate_search_setup.h"
#include "problems/chess_problem.h"
#include "engine/runner/engine_entry.h"

namespace matesearch {

struct TBenchLevels {
    int levels = -1;    // multithreading levels, -1 the default
    int scheduler = -1; // scheduler levels, -1 the settings'
};

inline bool IsWhiteToMoveInFEN(const std::string& fen)
{
    std::istringstream fields(fen);
    std::string placement;
    std::string side;
    fields >> placement >> side;
    return side.empty() || side == "w";
}

// Runs the solve it is given; a caller may wrap it, for instance to send
// scheduler requests to the problem while it is solved.
using TSolveWrapper = std::function<void(TChessProblem& problem, const std::function<void()>& solve)>;

// Solves one position; false (with a reason) when it cannot be set up. The
// engine grants castling whenever king and rook stand at home in the start
// position (the composers' convention); a FEN whose castling field withholds
// such a right describes a position the engine cannot solve as given, so it
// is refused rather than solved with castling.
inline bool SolveBenchProblem(const std::string& fen, int n, int threads, const TBenchLevels& L,
                              std::vector<std::string>& keys, std::uint64_t& nodes, std::string& reason,
                              const TSolveWrapper& wrap = {}, const TSolveRunRequest& request = {})
{
    if (!IsWhiteToMoveInFEN(fen)) {
        reason = "not White to move";
        return false;
    }
    auto problem = std::make_unique<TChessProblem>();
    bool bCastlingDenied = false;
    if (!SetUpProblemForEngineEntry(*problem, fen, n, threads, &bCastlingDenied)) {
        reason = "invalid position";
        return false;
    }
    if (bCastlingDenied) {
        reason = "the castling field withholds a castling that king and rook at home allow; the engine always grants it";
        return false;
    }
    if (L.levels >= 1)
        problem->m_byMultithreadingLevels = static_cast<BYTE>(L.levels);
    if (L.scheduler >= 0)
        problem->m_shSchedulerLevelsOption = static_cast<std::int16_t>(L.scheduler);
    TMoveVector solutions;
    const auto solve = [&] { solutions = RunSolver(*problem, {.request = request}).keys; };
    if (wrap)
        wrap(*problem, solve);
    else
        solve();
    nodes = problem->Run().m_counters.Nodes();
    for (const TMove& key : solutions)
        keys.push_back(MoveCoordinates(key));
    std::sort(keys.begin(), keys.end());
    return true;
}

} // namespace matesearch
