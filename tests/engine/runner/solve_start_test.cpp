// What the engine entry takes from the shell as a solve starts: the request
// handed in its options, and a stop the user pressed once the solve was asked
// for, which stands and ends the solve at once.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "engine/runner/engine_entry.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/solve_mode_setup.h"

using namespace matesearch;

namespace {

void NoteSolutions(TChessProblem*, TSolutionsNotice) {}
void OtherSolutions(TChessProblem*, TSolutionsNotice) {}
void OtherRefutations(TChessProblem*, const TMove&, const char*) {}
std::int64_t AcceptHeuristics(TChessboard*, BYTE, const TMove*) { return 1; }
} // namespace

TEST(SolveStart, TheOptionsRequestReachesTheSolvingRecord)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, 1));
    TRunSolverOptions options;
    options.request = {.callbacks = {.solutionsSoFar = &NoteSolutions, .askHeuristics = &AcceptHeuristics},
                       .bMirrorPass = true};
    EXPECT_FALSE(RunSolver(problem, options).keys.empty());
    EXPECT_EQ(problem.Run().Mode().m_pfnSolutionsSoFar, &NoteSolutions);
    EXPECT_EQ(problem.Run().Mode().m_pfnAskHeuristics, &AcceptHeuristics);
    EXPECT_EQ(problem.Run().Mode().m_pfnRefutationsSoFar, nullptr);
    EXPECT_EQ(problem.Run().Mode().m_bMirrorPass, 1);
}

// A callback the request leaves null is none: the record before does not lend its own.
TEST(SolveStart, ACallbackLeftNullIsNoneWhateverTheRecordBeforeHad)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, 1));
    modesetup::StartRecordInMode(problem, {.m_pfnSolutionsSoFar = &OtherSolutions, .m_pfnRefutationsSoFar = &OtherRefutations});
    TRunSolverOptions options;
    options.request.callbacks.askHeuristics = &AcceptHeuristics;
    EXPECT_FALSE(RunSolver(problem, options).keys.empty());
    EXPECT_EQ(problem.Run().Mode().m_pfnSolutionsSoFar, nullptr);
    EXPECT_EQ(problem.Run().Mode().m_pfnRefutationsSoFar, nullptr);
    EXPECT_EQ(problem.Run().Mode().m_pfnAskHeuristics, &AcceptHeuristics);
}

// The stop came after the shell asked for the solve and before the engine
// began: the engine searches nothing, finds nothing and leaves the stop.
TEST(SolveStart, AStopPressedBeforeTheEngineStartedEndsTheSolveAtOnce)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    for (int threads : {1, 4}) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, threads));
        problem.Run().m_userCommands.RequestStop();
        EXPECT_TRUE(RunSolver(problem).keys.empty()) << threads << " threads";
        EXPECT_EQ(problem.Run().m_counters.Nodes(), 0u) << threads << " threads";
        EXPECT_TRUE(problem.Run().m_userCommands.IsStopRequested()) << "the stop stands";

        // Asked for again (the shell clears the stop), the same problem solves whole.
        problem.Run().m_userCommands.ClearStop();
        EXPECT_FALSE(RunSolver(problem).keys.empty()) << threads << " threads";
        EXPECT_FALSE(problem.Run().m_schedulerState.IsStopForAll());
    }
}

// A root that starts while the user's stop stands starts stopped for all,
// so that a stop between the entry's look and the root's start is kept too.
TEST(SolveStart, TheRootsSchedulerStartsStoppedWhileTheUsersStopStands)
{
    TSolveRun run;
    run.m_schedulerState.StopAll();
    run.StartScheduler();
    EXPECT_EQ(run.m_schedulerState.State(), SCHEDULER_NORMAL);
    run.m_userCommands.RequestStop();
    run.StartScheduler();
    EXPECT_TRUE(run.m_schedulerState.IsStopForAll());
}

// The window's reads of a problem it only shows make no solving record.
TEST(SolveStart, AProblemOnlyShownReadsTheRecordsDefaults)
{
    const TChessProblem problem;
    const TSolveRun& read = problem.ReadRun();
    EXPECT_EQ(read.m_counters.Nodes(), 0u);
    EXPECT_EQ(read.m_counters.ProgressPercent(), 0.0f);
    EXPECT_EQ(read.m_counters.FinishedWorkers(), 0);
    EXPECT_TRUE(read.m_counters.IsEngineIdle());
    EXPECT_EQ(read.m_schedulerState.State(), SCHEDULER_NORMAL);
    EXPECT_EQ(problem.PeekRun(), nullptr);
}

// Each whole-problem solve has a record of its own: it holds what the request
// asks for, nothing the shell or a solve left in the record before, and what
// the problem keeps of its analysis stays with the problem.
TEST(SolveStart, EachSolveHasAFreshRecordThatTakesTheShellsRequest)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, 1));
    TSolveRun& before = modesetup::StartRecordInMode(problem, {.m_pfnSolutionsSoFar = &OtherSolutions,
                                                     .m_bDefenceAnalysis = 1,
                                                     .m_bFirstRefutationMode = 1,
                                                     .m_bHasMoveHistory = 1,
                                                     .m_bMirrorPass = 1});
    before.m_userCommands.AddHeuristicsWait(5000);
    before.m_counters.AddMeasuredNodes(77);
    before.m_userCommands.CancelSolve();
    problem.Analysis().m_knownMates->insert({{TSquares64{}, WORD{3}}, BYTE{1}});
    problem.SeaSnakeFirstMoves().insert(TMove{12, 28, 0, 0});
    problem.MarkedPieces() = {7};
    problem.SetMoveMark(TMove{60, 52, 0, 0}, true);

    const TRunSolverOptions asked{.request = {.callbacks = {.solutionsSoFar = &NoteSolutions}, .bMirrorPass = true}};
    EXPECT_EQ(RunSolver(problem, asked).keys.size(), rows[0].keys.size());
    const TSolveRun& after = problem.Run();
    ASSERT_NE(&after, &before);
    EXPECT_EQ(after.Mode().m_pfnSolutionsSoFar, &NoteSolutions);
    EXPECT_EQ(after.Mode().m_bMirrorPass, 1);
    EXPECT_EQ(after.Mode().m_bHasMoveHistory, 0);
    EXPECT_EQ(after.Mode().m_bDefenceAnalysis, 0);
    EXPECT_EQ(after.Mode().m_bFirstRefutationMode, 0);
    EXPECT_EQ(after.m_userCommands.HeuristicsWaitMs(), 0u);
    EXPECT_FALSE(after.m_userCommands.IsSolveCancelled());
    EXPECT_GT(after.m_counters.Nodes(), 0u);
    EXPECT_EQ(problem.ReadAnalysis().m_knownMates->count({TSquares64{}, WORD{3}}), 1u) << "known mates stay for the next solve";
    EXPECT_EQ(problem.SeaSnakeFirstMoves().size(), 1u) << "the analysis stays with the problem";
    EXPECT_EQ(problem.MarkedPieces(), (std::set<BYTE>{7}));
    EXPECT_EQ(problem.GetMarkedMoves().size(), 1u);
    // The record replaced is still there for a reader that found it before the solve.
    EXPECT_EQ(before.m_counters.MeasuredNodes(), 77u);

    // The next solve counts the same nodes again, from a record of its own.
    const std::uint64_t nodes = after.m_counters.Nodes();
    EXPECT_EQ(RunSolver(problem, asked).keys.size(), rows[0].keys.size());
    EXPECT_NE(&problem.Run(), &after);
    EXPECT_EQ(problem.Run().m_counters.Nodes(), nodes);
}
