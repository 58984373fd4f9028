// Solves of Sea snake positions through the engine entry: the automatic choice
// detects the type; the keys found in quick mode, where the passes under the
// heuristics decide, are the keys of the thorough solve, whose closing pass
// runs without heuristics.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"

namespace {

struct TSolve {
    std::set<std::string> keys;
    bool bSeaSnakeDetected = false;
};

TSolve Solve(const std::string& fen, int n, bool bQuick, int threads = 1)
{
    const bool saved = engine_settings::QuickMode.load();
    engine_settings::QuickMode = bQuick;
    TSolve out;
    TChessProblem problem;
    EXPECT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, fen, n, threads)) << fen;
    for (const TMove& key : RunSolver(problem).keys)
        out.keys.insert(matesearch::MoveCoordinates(key));
    // The detection stores the field set of the start placement.
    const auto* cache = problem.Run().m_kingFieldCache.Peek();
    out.bSeaSnakeDetected = cache != nullptr && !cache->empty();
    engine_settings::QuickMode = saved;
    return out;
}

} // namespace

TEST(SeaSnakeCandidatesSolve, QuickModeFindsTheKeysOfTheSolveWithoutHeuristics)
{
    struct Case {
        const char* fen;
        int n;
        const char* why;
    };
    const Case cases[] = {
        // The bishop b1 swings to c2 and back; the white king walks to d2.
        {"8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1", 8, "the pendulum with the d-pawn blocking"},
    };
    for (const Case& c : cases) {
        const TSolve quick = Solve(c.fen, c.n, true);
        const TSolve thorough = Solve(c.fen, c.n, false);
        EXPECT_TRUE(quick.bSeaSnakeDetected) << "the choice detected the Sea snake: " << c.why;
        EXPECT_EQ(quick.keys, thorough.keys) << c.why;
    }
}

// Fifteen threads share the field-set cache of the problem; the keys stay
// those of the one-thread solve without heuristics.
TEST(SeaSnakeCandidatesSolve, FifteenThreadsFindTheKeysOfTheSolveWithoutHeuristics)
{
    const char* fen = "8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1";
    const TSolve thorough = Solve(fen, 8, false);
    const TSolve quick = Solve(fen, 8, true, 15);
    EXPECT_TRUE(quick.bSeaSnakeDetected);
    EXPECT_EQ(quick.keys, thorough.keys);
}
