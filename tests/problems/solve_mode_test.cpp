// A solve's record holds the mode it was made with read-only; the scoped
// overrides change one field for their length and put back what stood before
// into the record they changed.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

#include "problems/chess_problem.h"
#include "problems/solve_run.h"

namespace {

void Solutions(TChessProblem*, TSolutionsNotice) {}
void OtherSolutions(TChessProblem*, TSolutionsNotice) {}
void Refutations(TChessProblem*, const TMove&, const char*) {}
std::int64_t Heuristics(TChessboard*, BYTE, const TMove*) { return 1; }

// Nothing writes the mode through the record once it is made.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<TSolveRun&>().Mode())>>);

TEST(SolveMode, ARecordHoldsTheModeItWasMadeWith)
{
    TChessProblem problem;
    const TSolveRun& run = problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &Solutions,
                                                                                       .m_pfnRefutationsSoFar = &Refutations,
                                                                                       .m_pfnAskHeuristics = &Heuristics,
                                                                                       .m_bDefenceAnalysis = 1,
                                                                                       .m_bFirstRefutationMode = 1,
                                                                                       .m_shDefencePlies = 5,
                                                                                       .m_bHasMoveHistory = 1,
                                                                                       .m_bMirrorPass = 1}));
    EXPECT_EQ(&problem.Run(), &run);
    EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, &Solutions);
    EXPECT_EQ(run.Mode().m_pfnRefutationsSoFar, &Refutations);
    EXPECT_EQ(run.Mode().m_pfnAskHeuristics, &Heuristics);
    EXPECT_EQ(run.Mode().m_bDefenceAnalysis, 1);
    EXPECT_EQ(run.Mode().m_bFirstRefutationMode, 1);
    EXPECT_EQ(run.Mode().m_shDefencePlies, 5);
    EXPECT_EQ(run.Mode().m_bHasMoveHistory, 1);
    EXPECT_EQ(run.Mode().m_bMirrorPass, 1);
    // A record made on first use runs in no mode.
    TChessProblem fresh;
    EXPECT_EQ(fresh.Run().Mode().m_pfnSolutionsSoFar, nullptr);
    EXPECT_EQ(fresh.Run().Mode().m_bDefenceAnalysis, 0);
    EXPECT_EQ(fresh.Run().Mode().m_bHasMoveHistory, 0);
}

TEST(SolveMode, AnOverrideStandsForItsScopeAndPutsBackWhatStoodBefore)
{
    TChessProblem problem;
    const TSolveRun& run = problem.StartSolveRun(
        std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &Solutions, .m_pfnAskHeuristics = &Heuristics}));
    {
        const TDefenceAnalysisOverride defence(problem, 1);
        const TSolutionsCallbackOverride untold(problem, nullptr);
        const THeuristicsRequestOverride unasked(problem, nullptr);
        EXPECT_EQ(run.Mode().m_bDefenceAnalysis, 1);
        EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, nullptr);
        EXPECT_EQ(run.Mode().m_pfnAskHeuristics, nullptr);
        {
            const TSolutionsCallbackOverride other(problem, &OtherSolutions);
            EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, &OtherSolutions);
        }
        EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, nullptr);
    }
    EXPECT_EQ(run.Mode().m_bDefenceAnalysis, 0);
    EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, &Solutions);
    EXPECT_EQ(run.Mode().m_pfnAskHeuristics, &Heuristics);
}

// A record started inside the scope runs in the mode its own request gave,
// during the scope and after it: the value saved from the record before never
// reaches it.
TEST(SolveMode, ARecordStartedWithinAnOverrideKeepsItsOwnMode)
{
    TChessProblem problem;
    problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &Solutions}));
    {
        const TSolutionsCallbackOverride untold(problem, nullptr);
        problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &OtherSolutions}));
        EXPECT_EQ(problem.Run().Mode().m_pfnSolutionsSoFar, &OtherSolutions);
    }
    EXPECT_EQ(problem.Run().Mode().m_pfnSolutionsSoFar, &OtherSolutions);
    // A defence analysis started while the mode was lowered stays one.
    {
        const TDefenceAnalysisOverride plain(problem, 0);
        problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_bDefenceAnalysis = 1}));
    }
    EXPECT_EQ(problem.Run().Mode().m_bDefenceAnalysis, 1);
}

// A record started on another thread while overrides begin and end on this
// one: each start keeps its request's mode, and the scope's value stays in no
// record but the one it changed.
TEST(SolveMode, RecordsStartedOnAnotherThreadKeepTheirModeAgainstOverrides)
{
    TChessProblem problem;
    problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &Solutions}));
    std::atomic<bool> bStarted{false};
    std::thread starter([&] {
        for (int i = 0; i < 2000; ++i)
            problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &OtherSolutions}));
        bStarted = true;
    });
    while (!bStarted.load()) {
        const TSolutionsCallbackOverride untold(problem, nullptr);
    }
    starter.join();
    EXPECT_EQ(problem.Run().Mode().m_pfnSolutionsSoFar, &OtherSolutions);
}

} // namespace
