// The heuristics request of the first-move preparation: asked only when every solve asks or
// the one-time request is raised, and a refusal cancels the solve for every branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "engine/runner/engine_entry.h"
#include "engine/runner/watchdog.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "problems/chess_problem.h"
#include "platform/program_settings.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/solve_mode_setup.h"

namespace {

// Drives the heuristics request through a fake callback, first directly, then through the
// first-move preparation and the whole engine entry. The callback returns g_answer and leaves its
// call count and the move count it was given in globals, which a test resets before it solves and
// reads afterwards. Two further tests cover time: the watchdog holds back while the dialog is
// open, and the measured wait is added to the solve's budget. The prompt settings and the time
// limit are process-wide, so tests that change them must leave them off again.
int g_calls = 0;
// In these tests 1 lets the solve go on, while 2 and 0 both cancel it.
std::int64_t g_answer = 1;
BYTE g_count = 0;

std::int64_t Answer(TChessboard*, BYTE count, const TMove*)
{
    ++g_calls;
    g_count = count;
    return g_answer;
}

std::int64_t AnswerAfterAWhile(TChessboard*, BYTE, const TMove*)
{
    // Longer than the 50 ms the waiting test demands, so rounding to whole milliseconds cannot
    // fail it.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return 1;
}

struct TPromptCase {
    bool prompt;
    bool once;
    std::int64_t answer;
    int calls;
    bool proceeds;
};

} // namespace

TEST(HeuristicsPrompt, AskedOnlyWhenRequestedAndARefusalStopsTheSolve)
{
    // The fields are prompt, once, answer, calls, proceeds. In the last case only the one-time
    // request is raised and the answer is 0: one call is made and the solve is refused. In the
    // first nothing asks, so the callback stays uncalled and the solve proceeds.
    const TPromptCase cases[] = {
        {false, false, 1, 0, true}, {true, false, 1, 1, true}, {false, true, 1, 1, true},
        {true, false, 2, 1, false}, {false, true, 0, 1, false},
    };
    for (const auto& c : cases) {
        // A new problem for every case, because a refusal leaves its run cancelled and stopped for
        // all, which would spoil the next case.
        TChessProblem problem;
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, "4k3/8/4K3/8/8/8/8/R7 w - - 0 1", 2));
        root.board.m_pProblem = &problem;
        modesetup::StartRecordInMode(problem, {.m_pfnAskHeuristics = &Answer}, root.board.m_pSearchContext);
        g_calls = 0;
        g_answer = c.answer;
        engine_settings::PromptHeuristics = c.prompt;
        // Set anew in each round, since asking spends it.
        engine_settings::AskHeuristicsAtStart = c.once;
        TMove moves[1] = {};
        EXPECT_EQ(AskForSolveHeuristics(root.board, 1, moves), c.proceeds);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_FALSE(engine_settings::AskHeuristicsAtStart.load()); // the one-time request is spent
        EXPECT_EQ(problem.Run().m_userCommands.IsSolveCancelled(), !c.proceeds);
        EXPECT_EQ(problem.Run().m_schedulerState.IsStopForAll(), !c.proceeds);
    }
    // The standing request would otherwise make later solves in this process ask too. The one-time
    // request needs no reset, having been checked as false in every case.
    engine_settings::PromptHeuristics = false;
}

TEST(HeuristicsPrompt, ThePreparationHandsOverWhitesFirstMovesAndEndsWithNoneOnCancel)
{
    TChessProblem problem;
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/4K3/8/8/8/8/R7 w - - 0 1", 2));
    root.board.m_pProblem = &problem;
    root.board.m_pSearchContext->BindRun(&problem); // the preparation's searches count in the problem's record
    modesetup::StartRecordInMode(problem, {.m_pfnAskHeuristics = &Answer}, root.board.m_pSearchContext);
    TMove moves[kMaxMoves] = {};
    BYTE count = perft::LegalMoves(root.board, moves);
    // Kept apart because the preparation changes count itself: after the cancel it is 0, while the
    // callback must have seen the full number of legal moves.
    const BYTE legal = count;
    engine_settings::AskHeuristicsAtStart = true;
    g_answer = 2;
    g_calls = 0;
    PrepareFirstWhiteMoves(root.board, count, moves);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_count, legal);
    EXPECT_EQ(count, 0);
}

TEST(HeuristicsPrompt, TheTimeLimitWaitsWhileTheDialogIsOpen)
{
    TChessProblem problem;
    TChessboard& start = *problem.GetStartPosition();
    SolveTimeLimitSeconds = 1;
    // Raised before the watchdog starts, so there is no moment in which the limit could run with
    // the dialog closed.
    problem.Run().m_userCommands.SetHeuristicsDialogOpen(true);
    BYTE flags[4] = {};
    TSolveWatchdog watchdog(start, flags);
    watchdog.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    EXPECT_FALSE(problem.Run().m_schedulerState.IsStopForAll()); // a second past the limit, the user still chooses
    problem.Run().m_userCommands.SetHeuristicsDialogOpen(false);
    // The stop comes from the watchdog at a time of its own, so the test polls every 20 ms and
    // gives up after five seconds instead of expecting it at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!problem.Run().m_schedulerState.IsStopForAll() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(problem.Run().m_schedulerState.IsStopForAll());
    watchdog.End();
    // The one flag that started at 0 has been raised by the time the watchdog has ended.
    EXPECT_EQ(flags[0], 1);
    // The limit is global, and one second left in force would cut short the solves of later tests.
    SolveTimeLimitSeconds = kNoTimeLimit;
}

// The engine measures how long the request kept the solve waiting; the solve's
// time limit, and only that solve's, grows by it.
TEST(HeuristicsPrompt, TheTimeTheRequestKeptTheSolveWaitingLengthensItsTimeLimit)
{
    TChessProblem problem;
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/4K3/8/8/8/8/R7 w - - 0 1", 2));
    root.board.m_pProblem = &problem;
    modesetup::StartRecordInMode(problem, {.m_pfnAskHeuristics = &AnswerAfterAWhile}, root.board.m_pSearchContext);
    engine_settings::AskHeuristicsAtStart = true;
    TMove moves[1] = {};
    EXPECT_TRUE(AskForSolveHeuristics(root.board, 1, moves));
    const std::uint64_t waited = problem.Run().m_userCommands.HeuristicsWaitMs();
    EXPECT_GE(waited, 50u);
    SolveTimeLimitSeconds = 2;
    // The wait is added in full to the limit in milliseconds: a measured wait of 63 would give
    // 2000 + 63 = 2063. The second problem never asked, so its budget stays at 2000, which shows
    // that the wait is kept per problem.
    EXPECT_EQ(SolveTimeBudgetMs(&problem), 2000u + waited);
    const TChessProblem other;
    EXPECT_EQ(SolveTimeBudgetMs(&other), 2000u);
    SolveTimeLimitSeconds = kNoTimeLimit;
}

TEST(HeuristicsPrompt, ThroughTheEngineEntryCancelEndsTheSolveAndOkSolvesIt)
{
    const auto rows = matesearch::LoadDirectMates();
    // The first moves are prepared (and the heuristics asked for) from four moves on.
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.n == 4; });
    ASSERT_NE(row, rows.end());
    for (int threads : {1, 4}) {
        // The refusal comes first, then the consent, each on a new problem, so the cancelled state
        // of one cannot reach the other.
        for (std::int64_t answer : {std::int64_t{2}, std::int64_t{1}}) {
            TChessProblem problem;
            ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, row->fen, row->n, threads));
            g_answer = answer;
            g_calls = 0;
            // Raised again for every solve, as the previous one has spent it; without this the
            // second round would see no call.
            engine_settings::AskHeuristicsAtStart = true;
            std::set<std::string> keys;
            for (const TMove& key : RunSolver(problem, {.request = {.callbacks = {.askHeuristics = &Answer}}}).keys)
                keys.insert(matesearch::MoveCoordinates(key));
            // One request per solve, with four threads as with one: the workers must not ask
            // again.
            EXPECT_EQ(g_calls, 1) << threads;
            EXPECT_FALSE(engine_settings::AskHeuristicsAtStart.load());
            if (answer == 1) {
                EXPECT_EQ(keys, row->keys) << threads;
                EXPECT_FALSE(problem.Run().m_userCommands.IsSolveCancelled());
            } else {
                EXPECT_TRUE(keys.empty()) << threads;
                EXPECT_TRUE(problem.Run().m_userCommands.IsSolveCancelled());
            }
        }
    }
}
