// The start of the record of a solve the shell drives itself (from a later
// position, a defence analysis): a fresh record with what the request asks
// for, nothing the solve before left in its record, the context the solve
// searches in bound to it, and the user's stop pressed before the start kept.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>

#include "board/legality.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/solve_entry.h"
#include "engine/runner/solve_run_start.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/refutation_search.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

namespace {

void LeftOver(TChessProblem*, TSolutionsNotice) {}
void LeftOverRefutation(TChessProblem*, const TMove&, const char*) {}
std::int64_t AcceptHeuristics(TChessboard*, BYTE, const TMove*) { return 1; }

int g_refutationsHeard = 0;
void HearRefutations(TChessProblem*, const TMove&, const char*) { ++g_refutationsHeard; }
void HearSolutions(TChessProblem*, TSolutionsNotice) {}

// A solve before, in a later position (a defence analysis unless told
// otherwise), that leaves its mode and more in the problem's record besides
// its counters: the record it ran on.
TSolveRun& LeaveLeftovers(TChessProblem& problem, TSearchContext* context = nullptr, bool bDefenceAnalysis = true)
{
    TSolveRun& run = modesetup::StartRecordInMode(problem,
                                                  {.m_pfnSolutionsSoFar = &LeftOver,
                                                   .m_pfnRefutationsSoFar = &LeftOverRefutation,
                                                   .m_pfnAskHeuristics = &AcceptHeuristics,
                                                   .m_bDefenceAnalysis = static_cast<BYTE>(bDefenceAnalysis ? 1 : 0),
                                                   .m_bFirstRefutationMode = 1,
                                                   .m_bHasMoveHistory = 1,
                                                   .m_bMirrorPass = 1},
                                                  context);
    run.m_userCommands.CancelSolve();
    run.m_bSchedulerOff.store(1);
    run.m_userCommands.AddHeuristicsWait(5000);
    run.m_counters.SetProgressPasses(9);
    run.m_counters.SetProgressMoves(9);
    return run;
}

std::set<std::string> Coordinates(const TMoveVector& moves)
{
    std::set<std::string> out;
    for (const TMove& m : moves)
        out.insert(MoveCoordinates(m));
    return out;
}

} // namespace

TEST(SolveRunStart, ALaterPositionSolveStartsOnAFreshRecordBoundToItsContext)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(rows[0].fen, rows[0].n, 0));
    TChessProblem& problem = *setup.problem;
    problem.m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    const WORD plies = setup.root.m_shPliesLeft;

    // The solve before: its nodes bind the context to its record.
    TMoveVector keys;
    SolveProblem(&setup.root, plies, keys, {.bFreshStart = true});
    ASSERT_EQ(Coordinates(keys), rows[0].keys);
    ASSERT_GT(problem.Run().m_counters.Nodes(), 0u);
    ASSERT_TRUE(setup.context->IsBoundTo(&problem));
    TSolveRun& before = LeaveLeftovers(problem, setup.context.get());
    before.m_counters.CountNodes(1234);
    const std::uint64_t nodesBefore = before.m_counters.Nodes();

    {
        TMove legal[kMaxMoves] = {};
        const BYTE moves = GenerateLegalWhiteMoves(setup.root, legal);
        const TDrivenSolveRun record(problem,
                                     {.callbacks = {.solutionsSoFar = &HearSolutions},
                                      .bLaterPosition = true,
                                      .progressMoves = moves,
                                      .progressPasses = 0x8000},
                                     *setup.context);
        TSolveRun& run = record.Run();
        ASSERT_NE(&run, &before);
        EXPECT_EQ(&problem.Run(), &run);
        EXPECT_TRUE(setup.context->IsBoundTo(&problem)) << "bound to the fresh record";
        EXPECT_EQ(run.m_counters.Nodes(), 0u);
        EXPECT_EQ(run.m_counters.MeasuredNodes(), 0u);
        EXPECT_EQ(run.Mode().m_bHasMoveHistory, 1);
        EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, &HearSolutions);
        EXPECT_EQ(run.Mode().m_pfnRefutationsSoFar, nullptr);
        EXPECT_EQ(run.Mode().m_pfnAskHeuristics, nullptr);
        EXPECT_EQ(run.Mode().m_bDefenceAnalysis, 0);
        EXPECT_EQ(run.Mode().m_bFirstRefutationMode, 0);
        EXPECT_EQ(run.Mode().m_bMirrorPass, 0);
        EXPECT_FALSE(run.m_userCommands.IsSolveCancelled());
        EXPECT_EQ(run.m_bSchedulerOff.load(), 0);
        EXPECT_EQ(run.m_userCommands.HeuristicsWaitMs(), 0u);
        EXPECT_EQ(run.m_counters.ProgressMoves(), moves);
        EXPECT_EQ(run.m_counters.ProgressPasses(), 0x8000u);
        EXPECT_EQ(run.m_schedulerState.State(), SCHEDULER_NORMAL);

        // The search counts into the fresh record; the one replaced keeps its figures.
        keys.clear();
        SolveProblem(&setup.root, plies, keys, {.bFreshStart = true});
        EXPECT_EQ(Coordinates(keys), rows[0].keys);
        EXPECT_GT(run.m_counters.Nodes(), 0u);
        EXPECT_EQ(before.m_counters.Nodes(), nodesBefore);
    }
    // The solve's mode ends with it; the record stays the problem's for the window.
    EXPECT_EQ(problem.Run().Mode().m_bHasMoveHistory, 0);
    EXPECT_NE(&problem.Run(), &before);
}

TEST(SolveRunStart, ADefenceAnalysisStartsOnAFreshRecordAndItsModeEndsWithIt)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    // The start position after a first move that is no key: Black to move, refutations to find.
    TSearchSetup start;
    ASSERT_TRUE(start.SetUp(rows[0].fen, rows[0].n, 0));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(start.root, moves);
    std::string fen;
    for (BYTE i = 0; i < count && fen.empty(); ++i) {
        if (matesearch::IsKey(rows[0], moves[i]))
            continue;
        TChessboard* child = PrepareChildSlot(start.root);
        TMove move = moves[i];
        TMove replies[kMaxMoves] = {};
        if (MakeWhiteMove(*child, move) && GenerateLegalBlackMoves(*child, replies) != 0)
            fen = child->GetFENString(false);
    }
    ASSERT_FALSE(fen.empty());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(fen, rows[0].n, 2));
    TChessProblem& problem = *setup.problem;
    TChessboard& root = setup.root;
    root.m_shPliesLeft = root.m_shPliesAtStart = static_cast<WORD>(2 * rows[0].n - 2);
    problem.m_shPlies = problem.m_shStartPlies = root.m_shPliesAtStart;

    // A later-position solve before left its mode, callbacks and counts; the context is bound to its record.
    TSolveRun& before = LeaveLeftovers(problem, setup.context.get(), false);
    before.m_counters.CountNodes(1234);
    setup.context->BindRun(&problem);

    g_refutationsHeard = 0;
    {
        const TDrivenSolveRun record(problem,
                                     {.callbacks = {.refutationsSoFar = &HearRefutations},
                                      .bDefenceAnalysis = true,
                                      .defencePlies = static_cast<std::int16_t>(root.m_shPliesLeft)},
                                     *setup.context);
        TSolveRun& run = record.Run();
        ASSERT_NE(&run, &before);
        EXPECT_TRUE(setup.context->IsBoundTo(&problem));
        EXPECT_EQ(run.Mode().m_bDefenceAnalysis, 1);
        EXPECT_EQ(run.Mode().m_bFirstRefutationMode, 0);
        EXPECT_EQ(run.Mode().m_shDefencePlies, root.m_shPliesLeft);
        EXPECT_EQ(run.Mode().m_bHasMoveHistory, 0) << "the later position's mode is not the analysis's";
        EXPECT_EQ(run.Mode().m_pfnSolutionsSoFar, nullptr);
        EXPECT_EQ(run.Mode().m_pfnRefutationsSoFar, &HearRefutations);
        EXPECT_EQ(run.m_counters.Nodes(), 0u);

        EXPECT_EQ(FindBlackDefenceAtRefutationRoot(root), SEARCH_NO_MATE) << fen;
        EXPECT_GT(g_refutationsHeard, 0) << "the request's callback heard the refutations";
        EXPECT_FALSE(problem.GetMarkedMoves().empty());
        EXPECT_GT(run.m_counters.Nodes(), 0u);
        EXPECT_EQ(before.m_counters.Nodes(), 1234u);
    }
    EXPECT_EQ(problem.Run().Mode().m_bDefenceAnalysis, 0);
}

// The user pressed stop once the solve was asked for and before its record
// started: the stop stands in the fresh record and its scheduler starts stopped
// for all. Asked for again (the shell clears the stop), the next starts normal.
TEST(SolveRunStart, AStopPressedBeforeTheStartStands)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(rows[0].fen, rows[0].n, 0));
    TChessProblem& problem = *setup.problem;
    problem.Run().m_userCommands.RequestStop();
    problem.Run().m_schedulerState.StopAll();
    for (const bool bDefence : {false, true}) {
        const TDrivenSolveRun record(problem, {.bLaterPosition = !bDefence, .bDefenceAnalysis = bDefence}, *setup.context);
        EXPECT_TRUE(record.Run().m_userCommands.IsStopRequested()) << bDefence;
        EXPECT_TRUE(record.Run().m_schedulerState.IsStopForAll()) << bDefence;
    }
    problem.Run().m_userCommands.ClearStop();
    const TDrivenSolveRun again(problem, {.bLaterPosition = true}, *setup.context);
    EXPECT_FALSE(again.Run().m_userCommands.IsStopRequested());
    EXPECT_EQ(again.Run().m_schedulerState.State(), SCHEDULER_NORMAL);
}

// The record's start is one for every solve: the whole-problem solve, too,
// starts on a record of its own bound to nothing the solve before left.
TEST(SolveRunStart, TheWholeProblemSolveStartsItsRecordTheSameWay)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, 1));
    TSolveRun& before = LeaveLeftovers(problem);
    EXPECT_EQ(Coordinates(RunSolver(problem, {.request = {.callbacks = {.askHeuristics = &AcceptHeuristics}}}).keys), rows[0].keys);
    const TSolveRun& after = problem.Run();
    ASSERT_NE(&after, &before);
    EXPECT_EQ(after.Mode().m_pfnSolutionsSoFar, nullptr);
    EXPECT_EQ(after.Mode().m_pfnRefutationsSoFar, nullptr);
    EXPECT_EQ(after.Mode().m_pfnAskHeuristics, &AcceptHeuristics);
    EXPECT_EQ(after.Mode().m_bHasMoveHistory, 0);
    EXPECT_EQ(after.Mode().m_bDefenceAnalysis, 0);
    EXPECT_EQ(after.Mode().m_bFirstRefutationMode, 0);
    EXPECT_EQ(after.Mode().m_bMirrorPass, 0);
    EXPECT_EQ(after.m_userCommands.HeuristicsWaitMs(), 0u);
    EXPECT_GT(after.m_counters.Nodes(), 0u);
}

// The window's board keeps a context attached to the problem's start position
// between solves and plays its moves there. Every solve the shell drives on a
// context of its own starts a record; the board's context follows each one, so
// it never names a record that a later start deleted.
TEST(SolveRunStart, TheContextAttachedToTheStartPositionFollowsEveryNewRecord)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, 1));
    TChessboard& start = *problem.GetStartPosition();
    const auto board = std::make_unique<TSearchContext>(&start);
    start.m_pSearchContext = board.get();
    TChessboard detached = start;
    const auto own = std::make_unique<TSearchContext>(&detached);
    detached.m_pSearchContext = own.get();
    for (const bool bDefence : {false, true, false}) {
        const TDrivenSolveRun record(problem, {.bLaterPosition = !bDefence, .bDefenceAnalysis = bDefence}, *own);
        EXPECT_TRUE(own->IsBoundTo(&problem)) << bDefence;
        EXPECT_TRUE(board->IsBoundTo(&problem)) << bDefence;
        EXPECT_EQ(board->m_runBinding.Run(), &record.Run()) << bDefence;
    }
    start.m_pSearchContext = nullptr;
}

TEST(SolveRunStart, TheSearchesReadTheSettingsTheSolveStartedWith)
{
    const auto rows = LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(rows[0].fen, rows[0].n, 0));
    TChessProblem& problem = *setup.problem;
    const std::uint8_t ratioBefore = engine_settings::MaxMemRatioForPrecalculatedData.load();
    const std::int16_t levelsBefore = engine_settings::LichessLevels.load();
    engine_settings::MaxMemRatioForPrecalculatedData = 20;
    engine_settings::LichessLevels = 3;
    {
        const TDrivenSolveRun record(problem, {.bLaterPosition = true}, *setup.context);
        // The options dialog changes them while the solve runs.
        engine_settings::MaxMemRatioForPrecalculatedData = 0;
        engine_settings::LichessLevels = -2;
        EXPECT_EQ(SolveSettingsOf(setup.root).maxMemRatioForPrecalculatedData, 20);
        EXPECT_EQ(SolveSettingsOf(setup.root).lichessLevels, 3);
    }
    // The next solve reads the change.
    const TDrivenSolveRun next(problem, {.bLaterPosition = true}, *setup.context);
    EXPECT_EQ(SolveSettingsOf(setup.root).maxMemRatioForPrecalculatedData, 0);
    EXPECT_EQ(SolveSettingsOf(setup.root).lichessLevels, -2);
    engine_settings::MaxMemRatioForPrecalculatedData = ratioBefore;
    engine_settings::LichessLevels = levelsBefore;
}
