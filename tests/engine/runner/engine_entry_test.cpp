// The engine entry: the fixture's keys through it with several threads, the
// time limit that stops a solve and leaves the next one whole, the console
// progress line, the found-key-move records and the thread-count settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/move_text.h"
#include "board/special_heuristics.h"
#include "board/legality.h"
#include "engine/engine_settings.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/first_move_drivers.h"
#include "platform/system_info.h"
#include "engine/runner/solver_prompts.h"
#include "engine/runner/watchdog.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "platform/change_wait.h"
#include "platform/program_folder.h"
#include "problems/multithreaded_chessboard.h"
#include "registers/temporary/solved_register.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/precalc_files.h"
#include "engine/precalc/generation.h"
#include "support/sanitizer_build.h"
#include "support/temp_folder.h"
#include "engine/search/heur_params.h"
#include "engine/runner/solve_settings.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/ordering/white_moves/expected_first_moves.h"
#include "engine/search/problem_records.h"
#include "support/solve_mode_setup.h"

namespace {

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::SetUpProblemForEngineEntry;
using matesearch::SetUpProblemForEngineEntryUnchecked;

std::set<std::string> SolveThroughEngineEntry(TChessProblem& problem, bool* pbStoppedOnTime = nullptr)
{
    const TRunSolverResult result = RunSolver(problem);
    if (pbStoppedOnTime != nullptr)
        *pbStoppedOnTime = result.bStoppedOnTime;
    std::set<std::string> keys;
    for (const TMove& key : result.keys)
        keys.insert(MoveCoordinates(key));
    return keys;
}

// Restores the process-wide time limit however a test ends.
struct TTimeLimitScope {
    explicit TTimeLimitScope(std::uint32_t seconds) { SolveTimeLimitSeconds = seconds; }
    ~TTimeLimitScope() { SolveTimeLimitSeconds = kNoTimeLimit; }
};

TEST(EngineEntry, FourThreadsFindExactlyTheFixtureKeys)
{
    int solved = 0;
    for (const auto& row : LoadDirectMates()) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 4)) << row.fen;
        ASSERT_TRUE(problem.HasMultithreadedStartPosition());
        EXPECT_EQ(SolveThroughEngineEntry(problem), row.keys) << row.fen;
        ++solved;
    }
    EXPECT_GE(solved, 200);
}

TEST(EngineEntry, GeneratedPrecalculatedDataLeavesTheFixtureKeysExactInThoroughMode)
{
    precalc::TDataFolder folder("tq_entry_with_precalc");
    // Registers that earlier solves left in the manager belong to other folders.
    TGlobalRegisterManager::Instance().Reset(false);
    for (const char* name : {"Q", "R", "P"}) {
        TGenerationOptions options;
        options.threads = 4;
        const TGenerationOutcome outcome = GeneratePrecalcData(name, options);
        ASSERT_EQ(outcome.result, TGenerationResult::Done) << name << ": " << outcome.message;
    }
    const bool bQuick = engine_settings::QuickMode.load();
    engine_settings::QuickMode = false;
    for (const auto& row : LoadDirectMates()) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 4)) << row.fen;
        EXPECT_EQ(SolveThroughEngineEntry(problem), row.keys) << row.fen;
    }
    engine_settings::QuickMode = bQuick;
}

TEST(EngineEntry, TimeLimitStopsASolveAndTheNextSolveIsWhole)
{
    // No mate in 7 from the initial position: the exhaustive search runs far
    // beyond the limit unless it is stopped.
    const std::string endless = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    const auto rows = LoadDirectMates(3);
    ASSERT_FALSE(rows.empty());
    for (int threads : {1, 4}) {
        {
            TTimeLimitScope limit(1);
            TChessProblem problem;
            ASSERT_TRUE(SetUpProblemForEngineEntry(problem, endless, 7, threads));
            bool bStoppedOnTime = false;
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_TRUE(SolveThroughEngineEntry(problem, &bStoppedOnTime).empty());
            const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            EXPECT_TRUE(bStoppedOnTime) << threads << " threads";
            EXPECT_TRUE(problem.Run().m_schedulerState.IsStopForAll());
            EXPECT_LT(seconds, 30.0) << threads << " threads";
            // The same problem solves its next task whole.
            SolveTimeLimitSeconds = kNoTimeLimit;
            ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[0].fen, rows[0].n, threads));
            EXPECT_EQ(SolveThroughEngineEntry(problem, &bStoppedOnTime), rows[0].keys) << threads << " threads";
            EXPECT_FALSE(bStoppedOnTime);
        }
        // And so does a fresh one.
        TChessProblem next;
        ASSERT_TRUE(SetUpProblemForEngineEntry(next, rows[1].fen, rows[1].n, threads));
        EXPECT_EQ(SolveThroughEngineEntry(next), rows[1].keys);
    }
}

// The solving time runs from the start of the pass to its end, less what the
// caller's pause counter holds then; pauses longer than the solve leave 0.
TEST(EngineEntry, TheSolvingTimeLeavesOutTheWaitsOnTheUser)
{
    const std::string endless = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    TTimeLimitScope limit(1);
    for (const std::uint64_t paused : {std::uint64_t{0}, std::uint64_t{600}, std::uint64_t{100000000}}) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, endless, 7, 1));
        std::atomic<std::uint64_t> pause{paused};
        const auto t0 = std::chrono::steady_clock::now();
        const TRunSolverResult result = RunSolver(problem, {.pauseTotal = &pause});
        const auto wallMs = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        EXPECT_TRUE(result.bStoppedOnTime) << paused;
        EXPECT_FALSE(result.bFromRecord) << paused;
        if (paused > wallMs) {
            EXPECT_EQ(result.elapsedMs, 0u);
        } else {
            EXPECT_GE(result.elapsedMs + paused, 1000u) << paused;
            EXPECT_LE(result.elapsedMs + paused, wallMs + 50) << paused;
        }
    }
}

TEST(EngineEntry, WaitForFirstKeyModeStopsAtTheFirstKeyAndLeavesAStopForAll)
{
    // Three keys by the fixture: c3a1, c3b2, c3d2.
    const std::string fen = "2Q5/8/8/3PR1K1/4R3/2B5/8/3k4 w - - 0 1";
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, fen, 2, 4));
    problem.m_bySolveModeRequest = 1;
    PrepareSolveSettings(problem, 0);
    const std::set<std::string> keys = SolveThroughEngineEntry(problem);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys.count("c3a1") || keys.count("c3b2") || keys.count("c3d2"));
    EXPECT_TRUE(problem.Run().m_schedulerState.IsStopForAll());
}

// The solutions callback's calls in order, each with the number of found keys
// it saw; the workers call it from their own threads.
struct TNoticeRecord {
    TSolutionsNotice notice;
    std::size_t keys;
};
std::mutex g_noticesLock;
std::vector<TNoticeRecord> g_notices;
void RecordNotice(TChessProblem* problem, TSolutionsNotice notice)
{
    const std::size_t keys = FoundKeyMoves(*problem).size();
    const std::lock_guard<std::mutex> lock(g_noticesLock);
    g_notices.push_back({notice, keys});
}

// The callback hears of each key once, as it is recorded, and, when the solve
// ends, once more without text (its display of the keys found so far is then
// reset): on one thread (the solve entry) and on four (the first-move driver).
TEST(EngineEntry, TheSolutionsCallbackHearsEachKeyAndEndsWithACallWithoutText)
{
    // Three keys by the fixture: c3a1, c3b2, c3d2.
    const std::string fen = "2Q5/8/8/3PR1K1/4R3/2B5/8/3k4 w - - 0 1";
    const std::set<std::string> expected{"c3a1", "c3b2", "c3d2"};
    for (const int threads : {1, 4}) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, fen, 2, threads));
        g_notices.clear();
        std::set<std::string> keys;
        for (const TMove& key : RunSolver(problem, {.request = {.callbacks = {.solutionsSoFar = &RecordNotice}}}).keys)
            keys.insert(MoveCoordinates(key));
        EXPECT_EQ(keys, expected) << threads;
        ASSERT_FALSE(g_notices.empty()) << threads;
        EXPECT_EQ(g_notices.back().notice, TSolutionsNotice::WithoutText) << threads;
        EXPECT_EQ(g_notices.back().keys, expected.size()) << threads;
        const auto count = [](TSolutionsNotice kind) {
            return std::count_if(g_notices.begin(), g_notices.end(), [kind](const TNoticeRecord& r) { return r.notice == kind; });
        };
        EXPECT_EQ(count(TSolutionsNotice::WithoutText), 1) << threads;
        EXPECT_EQ(count(TSolutionsNotice::KeysFound), static_cast<std::ptrdiff_t>(expected.size())) << threads;
    }
}

// White's first moves that mate in at most n moves, by the plain minimax.
std::set<std::string> KeysByMinimax(const std::string& fen, int n)
{
    perft::TRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 2 * n - 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
    std::set<std::string> keys;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = perft::ChildSlot(root.board);
        TMove move = moves[i];
        if (bruteforce::MakeMove(*after, move) && bruteforce::BlackLosesWithin(*after, n))
            keys.insert(MoveCoordinates(moves[i]));
    }
    return keys;
}

// More than 9 queens and pawns of one colour: an interactive solve asks
// whether to go on and, declined, returns no key without a search; a
// regression run solves without asking.
TEST(EngineEntry, ManyQueensAndPawnsOfOneColourAskBeforeAnInteractiveSolve)
{
    // Two queens and eight pawns: ten.
    const std::string fen = "7k/8/8/8/8/QQ6/PPPPPPPP/7K w - - 0 1";
    const std::set<std::string> mates = KeysByMinimax(fen, 2);
    ASSERT_FALSE(mates.empty());
    struct Case {
        bool bRegression;
        bool bAnswer;
        int questions;
        bool bSolved;
    };
    const Case cases[] = {
        {false, false, 1, false},
        {false, true, 1, true},
        {true, false, 0, true},
    };
    for (const Case& c : cases) {
        int questions = 0;
        SetSolverPrompts({.continueWithManyQueensAndPawns = [&] {
            ++questions;
            return c.bAnswer;
        }});
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, fen, 2, 1));
        const TRunSolverResult result =
            RunSolver(problem, {.bRegression = c.bRegression, .regressionQuery = [](std::int32_t) { return false; }});
        SetSolverPrompts({});
        SetSearchProgressCallback(nullptr);
        std::set<std::string> keys;
        for (const TMove& key : result.keys)
            keys.insert(MoveCoordinates(key));
        EXPECT_EQ(questions, c.questions) << c.bRegression;
        EXPECT_EQ(keys, c.bSolved ? mates : std::set<std::string>{}) << c.bRegression << c.bAnswer;
    }
    // Nine queens and pawns of each colour ask nothing.
    int questions = 0;
    SetSolverPrompts({.continueWithManyQueensAndPawns = [&] { return ++questions != 0; }});
    TChessProblem nine;
    ASSERT_TRUE(SetUpProblemForEngineEntry(nine, "7k/8/8/8/8/Q7/PPPPPPPP/7K w - - 0 1", 1, 1));
    RunSolver(nine);
    SetSolverPrompts({});
    EXPECT_EQ(questions, 0);
}

// Only a position whose men of one colour could have more moves than a move
// list holds (each man's most on an empty board, added up) is refused, in
// both modes, with a message; the count of queens and pawns alone refuses
// nothing.
TEST(EngineEntry, PositionWarningsRefuseOnlyWhereAMoveListCouldOverflow)
{
    struct Case {
        const char* fen;
        bool bRefused;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/QQ6/PPPPPPPP/7K w - - 0 1", false},                  // ten queens and pawns, 160 moves at most
        {"7K/8/8/8/8/qq6/pppppppp/7k w - - 0 1", false},                  // ten black ones
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", false}, // sixteen men each, 203 at most
        {"7k/6pp/8/8/8/8/QQQQQQQQ/Q6K w - - 0 1", false},                 // nine queens and the king: 253
        {"7k/6pp/8/8/8/8/QQQQQQQQ/QQ5K w - - 0 1", true},                 // ten queens: 280
        {"7K/6PP/8/8/8/8/qqqqqqqq/q5rk w - - 0 1", true},                 // nine black queens and a rook: 267
    };
    for (const Case& c : cases) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntryUnchecked(problem, c.fen, 1, 1)) << c.fen;
        SetDepthAndValidateStart(*problem.m_pStartPosition, 1, true, nullptr);
        EXPECT_EQ(MayOverflowMoveList(*problem.m_pStartPosition), c.bRefused) << c.fen;
        for (const bool bInteractive : {true, false}) {
            if (!c.bRefused) {
                EXPECT_NO_THROW(CheckPositionWarnings(problem, bInteractive)) << c.fen;
                continue;
            }
            try {
                CheckPositionWarnings(problem, bInteractive);
                ADD_FAILURE() << "solved: " << c.fen;
            } catch (const ChessException& e) {
                EXPECT_NE(e.m_strMessage.find("move lists"), std::string::npos) << e.m_strMessage;
            }
        }
    }
}

TEST(EngineEntry, ACheckedKingOfTheSideNotToMoveIsRefused)
{
    TChessProblem problem;
    // The black king on e8 stands in check from the rook on e1 with White to
    // move: a position no game reaches, which the engine must refuse.
    ASSERT_TRUE(SetUpProblemForEngineEntryUnchecked(problem, "4k3/8/8/8/8/8/8/K3R3 w - - 0 1", 2, 1));
    try {
        RunSolver(problem);
        FAIL() << "the position was solved";
    } catch (const ChessException& e) {
        EXPECT_EQ(e.m_strMessage, "Black king cannot be checked in the mate task starting postition.");
    }
}

TEST(ConsoleProgress, LineShowsPassPathPercentAndNodes)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", 3, 1));
    setup.root.m_pSearchContext->m_placement.SetRoot(&setup.root);
    setup.problem->Run().m_counters.SetProgressPercent(12.5f);
    setup.problem->Run().m_counters.ResetNodes();
    setup.problem->Run().m_counters.CountNodes(4711);
    const char* moves[] = {"e2-e4", "e8-d7", "Ng1-f3"};
    const TChessboard* position = &setup.root;
    for (int i = 0; i < 3; ++i) {
        TChessboard* child = PrepareChildSlot(*position);
        TMove move;
        ParseMoveText(move, moves[i], i % 2 == 0);
        ASSERT_TRUE(i % 2 == 0 ? MakeWhiteMove(*child, move) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move)) != BLACK_MOVE_REFUSED) << moves[i];
        position = child;
    }
    ASSERT_EQ(position->m_shPliesLeft, 2);
    char line[2048];
    FormatProgressLine(*position, line, sizeof line);
    // The path runs from the root to the position's parent; the first move
    // carries the plies left before it.
    EXPECT_EQ(std::string(line), "Pass 1, 5. e2-e4, Ke8-d7, 12.5% 4711" + std::string(13, ' ') + "\r");

    TChessboard& parent = const_cast<TChessboard&>(*position->m_pParent);
    parent.m_dwSpecialHeuristics = 0x200;
    FormatProgressLine(parent, line, sizeof line);
    EXPECT_EQ(std::string(line), "Pass 1SH:200h, 5. e2-e4, 12.5% 4711" + std::string(13, ' ') + "\r");

    // The window's path holds the same moves, with what it needs to show them.
    std::vector<TDisplayedMove> shown;
    EXPECT_EQ(CollectDisplayedPath(*position, shown), 0u);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "e2-e4");
    EXPECT_EQ(shown[0].pliesBefore, 5);
    EXPECT_EQ(shown[0].depth, 1);
    EXPECT_EQ(shown[1].text, "Ke8-d7");
    EXPECT_EQ(shown[1].pliesBefore, 4);
    EXPECT_EQ(shown[1].depth, 2);
    EXPECT_EQ(shown[1].squares[position->m_pParent->m_LastMove.to], position->m_pParent->m_aBoard[position->m_pParent->m_LastMove.to]);
    setup.root.m_dwSpecialHeuristics = 0x40;
    EXPECT_EQ(CollectDisplayedPath(setup.root, shown), 0x40u);
    EXPECT_TRUE(shown.empty());

    // A tiny buffer is filled, never overrun.
    char small[12];
    std::memset(small, 'x', sizeof small);
    FormatProgressLine(*position, small, 8);
    EXPECT_EQ(std::string(small), "Pass 1,");
    EXPECT_EQ(small[8], 'x');
}

TEST(ConsoleProgress, SolveModeTextHeadsTheResultLine)
{
    EXPECT_EQ(FormatSolveModeText(5, 4), "SnglSolution, 4thrd(s)");
    EXPECT_EQ(FormatSolveModeText(1, 1), "SnglSolution, 1thrd(s)");
    EXPECT_EQ(FormatSolveModeText(6, 12), "AllSolutions,12thrd(s)");
    EXPECT_EQ(FormatSolveModeText(3, 2), " 2thrd(s)");
    EXPECT_EQ(FormatSolveModeText(7, 2), " 2thrd(s)");
}

TEST(ProblemRecords, AKeyMoveIsRecordedAndPublishedOnce)
{
    TChessProblem problem;
    TFoundKeyMoveBlock* block = AcquireFoundKeyMoveBlock();
    ASSERT_NE(block, nullptr);
    problem.Run().m_pFoundKeyMoveBlock = block;
    TMove a;
    ParseMoveText(a, "c3-b2", true);
    TMove b;
    ParseMoveText(b, "c3-a1", true);
    AddFoundKeyMove(problem, a);
    AddFoundKeyMove(problem, a);
    EXPECT_EQ(problem.m_foundSolutions.size(), 1u);
    EXPECT_EQ(block->ReservedCount(), 1);
    EXPECT_EQ(block->PublishedCount(), 1);
    EXPECT_TRUE(block->Contains(a));
    EXPECT_FALSE(block->Contains(b));

    // With the stop on a dual, the second distinct key stops every thread.
    problem.m_wOptions = PO_STOPONDUAL;
    EXPECT_FALSE(problem.Run().m_schedulerState.IsStopForAll());
    AddFoundKeyMove(problem, b);
    EXPECT_TRUE(problem.Run().m_schedulerState.IsStopForAll());
    EXPECT_EQ(block->PublishedCount(), 2);
    EXPECT_TRUE(block->Contains(b));
    problem.Run().m_pFoundKeyMoveBlock = nullptr;
    ReleaseFoundKeyMoveBlock(block);
}

TEST(ProblemRecords, TheBlockPoolHoldsFourSolvesAtOnce)
{
    TFoundKeyMoveBlock* blocks[4] = {};
    for (TFoundKeyMoveBlock*& block : blocks) {
        block = AcquireFoundKeyMoveBlock();
        ASSERT_NE(block, nullptr);
    }
    EXPECT_EQ(AcquireFoundKeyMoveBlock(), nullptr);
    ReleaseFoundKeyMoveBlock(blocks[2]);
    TFoundKeyMoveBlock* again = AcquireFoundKeyMoveBlock();
    EXPECT_EQ(again, blocks[2]);
    EXPECT_EQ(again->PublishedCount(), 0);
    for (TFoundKeyMoveBlock* block : blocks)
        ReleaseFoundKeyMoveBlock(block);
}

TEST(ProblemRecords, KnownMatesKeepEveryPliesOnce)
{
    TChessProblem problem;
    BYTE squares[64] = {};
    squares[4] = 0x41;
    AddKnownMatePosition(problem, squares, 3);
    AddKnownMatePosition(problem, squares, 5);
    AddKnownMatePosition(problem, squares, 5);
    EXPECT_EQ(problem.Analysis().m_knownMates->size(), 2u);
}

// The census a solve takes of its start position counts the men by kind and
// side: here White has king, queen, knight and one pawn, Black king, queen
// and two pawns.
TEST(StartCensus, CountsPiecesAndPawnsBySideAndBlacksQueens)
{
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "k7/pp5q/8/8/8/8/P7/K1Q3N1 w - - 0 1", 2, 1));
    SetDepthAndValidateStart(*problem.GetStartPosition(), 3, true, nullptr);
    const TStartCensus& c = problem.Run().m_census;
    EXPECT_EQ(c.pieces, 5);
    EXPECT_EQ(c.pawns, 3);
    EXPECT_EQ(c.whitePieces, 3);
    EXPECT_EQ(c.whitePawns, 1);
    EXPECT_EQ(c.blackPieces, 2);
    EXPECT_EQ(c.blackPawns, 2);
    EXPECT_EQ(c.men, 8);
    EXPECT_EQ(c.whiteMen, 4);
    EXPECT_EQ(c.blackMen, 4);
    EXPECT_EQ(c.blackQueens, 1);
}

TEST(ThreadCount, SwitchingToFourThreadsKeepsTheSquaresAndAskingAgainChangesNothing)
{
    TChessProblem problem;
    problem.m_byRequestedThreads = 1;
    problem.SetThreadCount(1);
    ASSERT_FALSE(problem.HasMultithreadedStartPosition());
    problem.GetStartPosition()->m_aBoard[12] = 0x42;
    problem.SetThreadCount(4);
    ASSERT_TRUE(problem.HasMultithreadedStartPosition());
    auto* multi = static_cast<TMultithreadedChessboard*>(problem.GetStartPosition());
    EXPECT_EQ(multi->m_nThreads, 4);
    EXPECT_EQ(multi->m_aBoard[12], 0x42);
    problem.SetThreadCount(4);
    EXPECT_EQ(problem.GetStartPosition(), multi);
    multi->ForceThreadCount(6);
    EXPECT_EQ(multi->m_nThreads, 6);
    EXPECT_EQ(problem.GetSavedThreadCount(), 4u);
}

TEST(ThreadCount, AProblemWithoutItsOwnCountTakesAThreadPerPhysicalCore)
{
    TChessProblem problem;
    problem.m_byRequestedThreads = 0;
    PrepareSolveSettings(problem, 0);
    EXPECT_EQ(problem.m_byBoardThreads, std::min<std::uint64_t>(platform::GetProcessorCount(false, true), 255));
    // The problem's own THREADS option wins over the request.
    problem.m_chThreadsOption = 3;
    PrepareSolveSettings(problem, 0);
    EXPECT_EQ(problem.m_byBoardThreads, 3);
}

std::vector<int> g_replacementsAsked;
void RecordAndReplace(TChessProblem& problem, BYTE threads)
{
    g_replacementsAsked.push_back(threads);
    problem.SetThreadCount(threads);
}

// An attempt that needs another start position record has it made by the
// installed replacement (asked with the attempt's count, which the problem's
// own THREADS overrides as ever); an attempt whose record is right asks
// nothing. The answer is the record in place after it.
TEST(ThreadCount, AnAttemptAsksTheInstalledReplacementOnlyForANewRecord)
{
    struct Case {
        signed char threadsOption;
        BYTE forced;
        std::vector<int> asked;
        int threadsAfter;
    };
    for (const Case& c : {Case{-1, 0, {}, 1}, Case{-1, 3, {3}, 3}, Case{2, 5, {5}, 2}, Case{1, 4, {}, 1}}) {
        TChessProblem problem;
        problem.m_byRequestedThreads = 1;
        problem.SetThreadCount(1);
        problem.m_chThreadsOption = c.threadsOption;
        g_replacementsAsked.clear();
        SetStartPositionReplacement(RecordAndReplace);
        TChessboard* const answered = PrepareSolveSettings(problem, c.forced);
        SetStartPositionReplacement(nullptr);
        EXPECT_EQ(g_replacementsAsked, c.asked) << int(c.threadsOption) << " " << int(c.forced);
        EXPECT_EQ(answered, problem.GetStartPosition());
        EXPECT_EQ(problem.GetThreadCount(), c.threadsAfter);
        EXPECT_EQ(problem.HasMultithreadedStartPosition(), c.threadsAfter > 1);
    }
}

} // namespace

namespace {

TMove Move(const char* text)
{
    TMove move;
    ParseMoveText(move, text, true);
    return move;
}

TEST(ExpectedFirstMoveOrder, TheFirstDifferenceIsMarkedAndStopsTheSolve)
{
    const TMove found[] = {Move("e2-e4"), Move("d2-d4")};
    struct Case {
        std::vector<const char*> expected;
        int marked; // index of the marked entry, -1 none
    } cases[] = {
        {{"e2-e4", "d2-d4"}, -1},
        {{"e2-e4"}, -1},
        {{"e2-e4", "c2-c4"}, 1},
        {{"e2-e4", "d2-d4", "c2-c4"}, 2}, // three expected against two found
        {{"d2-d4"}, 0},
    };
    for (const Case& c : cases) {
        TChessProblem problem;
        for (const char* text : c.expected)
            problem.m_expectedWhiteOrder.push_back(Move(text));
        CompareWithExpectedSortWhiteMoves(problem, found, 2, nullptr);
        EXPECT_EQ(problem.Run().m_schedulerState.IsStopForAll(), c.marked >= 0) << c.expected.size();
        for (int i = 0; i < static_cast<int>(c.expected.size()); ++i) {
            const TMove want = Move(c.expected[i]);
            const int mark = i == c.marked ? 64 : 0;
            EXPECT_EQ(problem.m_expectedWhiteOrder.moves[i].from, want.from + mark) << i;
            EXPECT_EQ(problem.m_expectedWhiteOrder.moves[i].to, want.to + mark) << i;
        }
    }
}

// Only the regression report takes a mark off, so an interactive solve
// leaves its mark behind: the next comparison takes it off before it
// compares, marks at most once, and reports nothing of an earlier solve.
TEST(ExpectedFirstMoveOrder, AComparisonTakesOffTheMarkAnEarlierSolveLeft)
{
    const TMove inOrder[] = {Move("e2-e4"), Move("c2-c4")};
    const TMove outOfOrder[] = {Move("e2-e4"), Move("d2-d4")};
    const TMove otherFirst[] = {Move("d2-d4"), Move("c2-c4")};
    struct Case {
        std::vector<const TMove*> earlier; // the first moves of the earlier solves, in turn
        const TMove* found;                // this solve's
        int marked;                        // index of the marked entry, -1 none
    } cases[] = {
        {{outOfOrder}, outOfOrder, 1},              // the same difference again: one mark
        {{outOfOrder, outOfOrder}, outOfOrder, 1},
        {{outOfOrder}, inOrder, -1},                // this solve's order is the expected one
        {{otherFirst}, outOfOrder, 1},              // an earlier mark elsewhere is not this solve's
    };
    for (const Case& c : cases) {
        TChessProblem problem;
        problem.m_expectedWhiteOrder.push_back(Move("e2-e4"));
        problem.m_expectedWhiteOrder.push_back(Move("c2-c4"));
        for (const TMove* found : c.earlier)
            CompareWithExpectedSortWhiteMoves(problem, found, 2, nullptr);
        problem.Run().m_schedulerState.SetNormal();
        CompareWithExpectedSortWhiteMoves(problem, c.found, 2, nullptr);
        EXPECT_EQ(problem.Run().m_schedulerState.IsStopForAll(), c.marked >= 0) << c.earlier.size() << " " << c.marked;
        for (int i = 0; i < 2; ++i) {
            const int mark = i == c.marked ? 64 : 0;
            EXPECT_EQ(problem.m_expectedWhiteOrder.moves[i].from, inOrder[i].from + mark) << c.earlier.size() << " " << i;
            EXPECT_EQ(problem.m_expectedWhiteOrder.moves[i].to, inOrder[i].to + mark) << c.earlier.size() << " " << i;
        }
        // The report names this solve's difference, if any, and leaves the list unmarked.
        EXPECT_EQ(CheckExpectedSortWhiteMoves(problem), c.marked >= 0 ? "ExpectedSortWhiteMoves failed: move 2" : "");
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(problem.m_expectedWhiteOrder.moves[i], inOrder[i]) << c.earlier.size() << " " << i;
    }
}

// Through the engine entry: an interactive solve whose first moves come out of
// the expected order leaves its mark and writes no line; the regression solve
// after it reports its own difference from the mark it made, and the list is
// then as read. No list of first moves holds a move that stays on its square.
TEST(ExpectedFirstMoveOrder, ARegressionSolveAfterAnInteractiveOneReportsItsOwnMarkAndLeavesTheListUnmarked)
{
    support::TTempFolder folder("tq_expected_order");
    platform::SetProgramFolder(folder.Path());
    const auto rows = LoadDirectMates(4);
    ASSERT_FALSE(rows.empty());
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows.front().fen, rows.front().n, 1));
    problem.m_nNumber = 7;
    problem.m_wOptions |= PO_EXPECTEDSORTWHITEMOVES;
    const TMove expected[] = {Move("d4-d4"), Move("e5-e5")};
    for (const TMove& move : expected)
        problem.m_expectedWhiteOrder.push_back(move);

    (void)RunSolver(problem);
    EXPECT_EQ(problem.m_expectedWhiteOrder.moves[0].from, expected[0].from + 64);
    EXPECT_EQ(problem.m_expectedWhiteOrder.moves[0].to, expected[0].to + 64);
    EXPECT_EQ(problem.m_expectedWhiteOrder.moves[1], expected[1]);
    const std::filesystem::path log = platform::LogPath("RegressionTest.log");
    EXPECT_FALSE(std::filesystem::exists(log));

    (void)RunSolver(problem, {.bRegression = true, .regressionQuery = [](std::int32_t) { return true; }});
    SetSearchProgressCallback(nullptr);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" Test #7 M0 failed: ExpectedSortWhiteMoves failed: move 1\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(problem.m_expectedWhiteOrder.moves[i], expected[i]) << i;
}

TEST(ExpectedFirstMoveOrder, MirroredRunsCompareMirroredSquaresAndTheOnlyOptionAlwaysStops)
{
    const TMove found[] = {Move("d2-d4")};
    TChessProblem mirrored;
    mirrored.m_bMirrored = 1;
    mirrored.m_expectedWhiteOrder.push_back(Move("e2-e4"));
    CompareWithExpectedSortWhiteMoves(mirrored, found, 1, nullptr);
    EXPECT_FALSE(mirrored.Run().m_schedulerState.IsStopForAll());

    TChessProblem only;
    only.m_wOptions = PO_EXPECTEDSORTWHITEMOVESONLY;
    CompareWithExpectedSortWhiteMoves(only, found, 1, nullptr);
    EXPECT_TRUE(only.Run().m_schedulerState.IsStopForAll());
}

} // namespace

namespace {

TEST(EngineEntry, ARecordedAnswerForTheSamePliesIsReturnedWithoutASearch)
{
    TChessProblem problem;
    // A mate in 2 whose recorded "solution" is not its real key: only the record can answer so.
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "2Q5/8/8/3PR1K1/4R3/2B5/8/3k4 w - - 0 1", 2, 1));
    TProblemRecord& record = problem.GetSolvedSubproblemsRegister()->GetProblemRecord();
    record.header.shPlies = 3;
    record.header.bSolutionValid = 1;
    record.header.dwSolutionDate = 20261217;
    record.header.dwSolutionTime = 221500;
    record.header.nSolutionMs = 42;
    record.moves = {Move("a1-a2")};
    const TRunSolverResult answered = RunSolver(problem, {.bAnswerFromRecord = true});
    ASSERT_EQ(answered.keys.size(), 1u);
    EXPECT_EQ(MoveCoordinates(answered.keys[0]), "a1a2");
    EXPECT_TRUE(answered.bFromRecord);
    EXPECT_EQ(answered.record.date, 20261217);
    EXPECT_EQ(answered.record.time, 221500);
    EXPECT_EQ(answered.record.constant, 979);
    EXPECT_EQ(answered.record.ms, 42);
    // The recorded key does not fit the start position (a1 is empty): no
    // position after it is kept.
    EXPECT_EQ(problem.m_pPositionAfterKey, nullptr);
    // Recorded for other plies: the record does not answer, the search does.
    problem.SetMateMoves(3);
    PrepareSolveSettings(problem, 0);
    record.header.bSolutionValid = 1;
    const TRunSolverResult searched = RunSolver(problem, {.bAnswerFromRecord = true});
    EXPECT_FALSE(searched.keys.empty());
    EXPECT_FALSE(searched.bFromRecord);
    EXPECT_EQ(searched.record.date, 0);
    for (const TMove& key : searched.keys)
        EXPECT_NE(MoveCoordinates(key), "a1a2");
}

} // namespace

namespace {

TEST(EngineEntry, ThePositionAfterTheFirstKeyIsKept)
{
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 2, 1));
    const TMoveVector keys = RunSolver(problem).keys;
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_NE(problem.m_pPositionAfterKey, nullptr);
    const TChessboard& after = *problem.m_pPositionAfterKey;
    EXPECT_EQ(after.m_pParent, problem.GetStartPosition());
    EXPECT_EQ(after.m_aBoard[keys[0].from], PIECE_EMPTY);
    EXPECT_EQ(after.m_aBoard[keys[0].to], problem.GetStartPosition()->m_aBoard[keys[0].from]);
}

} // namespace

namespace {

int g_nRestarts = 0;
void CountRestart(TChessProblem*, int) { ++g_nRestarts; }
int g_nHeuristicsShown = 0;
std::int64_t AcceptHeuristics(TChessboard*, BYTE, const TMove*)
{
    ++g_nHeuristicsShown;
    return 1;
}

// The initial position as "#8": 20 first moves and none that checks or
// threatens mate, so two threads are too few by the driver's estimate (it
// proposes three); the solve itself is cut short by a one-second limit
// (longer in a sanitizer build, where the preparation before the proposal
// alone takes seconds). The one-time request to show the heuristics holds
// for the repeated solve as well.
TEST(EngineEntry, AThreadCountProposalIsAskedAndAnAcceptedOneForcesTheCount)
{
    const std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    for (const bool bAccept : {true, false}) {
        TTimeLimitScope limit(sanitizerbuild::Scaled(1U));
        std::vector<int> asked;
        TSolverPrompts prompts;
        prompts.acceptThreadCount = [&](int n) {
            asked.push_back(n);
            return bAccept;
        };
        SetSolverPrompts(prompts);
        g_nRestarts = 0;
        g_nHeuristicsShown = 0;
        TChessProblem problem;
        SetEngineRestartCallback(CountRestart);
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, fen, 8, 2));
        const bool bPromptBefore = engine_settings::PromptHeuristics.load();
        engine_settings::PromptHeuristics = false;
        engine_settings::AskHeuristicsAtStart = true;
        std::atomic<std::uint64_t> pause{0};
        TRunSolverOptions options{.pauseTotal = &pause};
        options.request.callbacks.askHeuristics = &AcceptHeuristics;
        RunSolver(problem, options);
        engine_settings::AskHeuristicsAtStart = false;
        engine_settings::PromptHeuristics = bPromptBefore;
        SetSolverPrompts({});
        SetEngineRestartCallback(nullptr);
        ASSERT_EQ(asked, std::vector<int>{3}) << bAccept;
        EXPECT_EQ(g_nHeuristicsShown, 2) << "the first solve and its repeat both show the heuristics: " << bAccept;
        auto* start = static_cast<TMultithreadedChessboard*>(problem.GetStartPosition());
        if (bAccept) {
            EXPECT_EQ(g_nRestarts, 1);
            EXPECT_EQ(start->m_nThreads, 3);
            EXPECT_EQ(problem.GetSavedThreadCount(), 2u);
        } else {
            EXPECT_EQ(g_nRestarts, 0);
            EXPECT_EQ(start->m_nThreads, 2);
            EXPECT_EQ(pause.load(), 0u);
        }
    }
}

// Where a proposal restarts a one-thread solve with more threads, the program
// is told of the restart once the new attempt has its multithreaded start
// position and the engine's console printer: the progress recorder the
// program installs then is the one in force for the rest of the solve. Two
// queens against a bare king on a8, #8: two checking first moves (Qb8+ and
// Qc8+), so the one-thread solve proposes two threads (its first restart).
int g_nThreadsAtRestart = -1;
void RecordProgress(const TChessboard*, const char*) {}
void InstallRecorderAtRestart(TChessProblem* problem, int)
{
    const TMultithreadedChessboard* start = problem->GetMultithreadedStartPosition();
    if (g_nThreadsAtRestart == -1)
        g_nThreadsAtRestart = start != nullptr ? start->m_nThreads : 1;
    SetSearchProgressCallback(&RecordProgress);
}

TEST(EngineEntry, TheProgramIsToldOfARestartOnceTheRestartedAttemptIsPrepared)
{
    TTimeLimitScope limit(sanitizerbuild::Scaled(1U));
    std::vector<int> asked;
    // The callback in force at the end, and at every question of the restarted solve.
    std::vector<TProgressCallback> inForce;
    TSolverPrompts prompts;
    prompts.acceptThreadCount = [&](int n) {
        if (!asked.empty())
            inForce.push_back(g_pfnProgressCallback.load());
        asked.push_back(n);
        return true;
    };
    SetSolverPrompts(prompts);
    SetEngineRestartCallback(&InstallRecorderAtRestart);
    g_nThreadsAtRestart = -1;
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "k7/8/8/8/8/8/8/1QQ1K3 w - - 0 1", 8, 1));
    SetSearchProgressCallback(&RecordProgress);
    RunSolver(problem);
    inForce.push_back(g_pfnProgressCallback.load());
    SetSearchProgressCallback(nullptr);
    SetEngineRestartCallback(nullptr);
    SetSolverPrompts({});
    // The multithreaded repeat may propose again (by the machine's cores), and is told again.
    ASSERT_FALSE(asked.empty());
    ASSERT_EQ(asked.front(), 2);
    EXPECT_EQ(g_nThreadsAtRestart, 2) << "told before the new start position was made";
    for (const TProgressCallback callback : inForce)
        EXPECT_EQ(callback, &RecordProgress) << "the console printer replaced the program's recorder";
}

// The thread-count question is asked under a watchdog: with a time limit, the
// watchdog stops the solve while the question waits for its answer (the
// question waits for that stop, without a clock of its own to compare).
TEST(EngineEntry, TheThreadCountQuestionIsAskedUnderAWatchdog)
{
    const std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    TTimeLimitScope limit(sanitizerbuild::Scaled(1U));
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, fen, 8, 2));
    bool bStoppedDuringTheQuestion = false;
    TSolverPrompts prompts;
    prompts.acceptThreadCount = [&](int) {
        // A bound far past the limit, only so that a missing watchdog fails the test instead of hanging it.
        for (int i = 0; i < 3000 && !bStoppedDuringTheQuestion; ++i) {
            bStoppedDuringTheQuestion = problem.Run().m_schedulerState.IsStopForAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    SetSolverPrompts(prompts);
    RunSolver(problem);
    SetSolverPrompts({});
    EXPECT_TRUE(bStoppedDuringTheQuestion);
}

// A declined proposal repeats the solve without the flags that the automatic
// choice left for the relaxation steps.
TEST(EngineEntry, ADeclinedProposalForgetsTheFlagsTheChoiceLeftForTheRelaxation)
{
    TChessboard root;
    auto context = std::make_unique<TSearchContext>(&root);
    context->m_unblockState.SetUnblockPartialDrop(1);
    context->m_choiceState.SetEdgeStrictWithFlights(1);
    context->m_choiceState.SetQueenCheckTwiceUndecided(1);
    context->m_choiceState.SetPromotedQueenWhiteStrong(1);
    context->m_choiceState.SetEdgeRelaxedByMaterial(1);
    ForgetRelaxationChoiceFlags(*context);
    EXPECT_EQ(context->m_unblockState.UnblockPartialDrop(), 0);
    EXPECT_EQ(context->m_choiceState.EdgeStrictWithFlights(), 0);
    EXPECT_EQ(context->m_choiceState.QueenCheckTwiceUndecided(), 0);
    EXPECT_EQ(context->m_choiceState.PromotedQueenWhiteStrong(), 0);
    EXPECT_EQ(context->m_choiceState.EdgeRelaxedByMaterial(), 1) << "a flag the relaxation does not read is kept";
}

} // namespace

namespace {

TEST(TablebasePreparation, SmallEndingsOfLongProblemsWaitForTheAnswerOffTheClock)
{
    struct Case {
        int n;
        bool bAnswers;
        bool bAsked;
    } cases[] = {
        {7, true, false}, // 13 plies: too short to ask
        {8, true, true},  // answered at once: no wait
        {8, false, true}, // never answered: the wait ends after 1.5 s
    };
    for (const Case& c : cases) {
        int asked = 0;
        std::int16_t askedLevels = 0;
        TTablebaseServices services;
        services.startQuery = [&](const TChessboard& position, const TSolveSettings& settings,
                                  std::function<void(const std::string&, int)> done) {
            ++asked;
            askedLevels = settings.lichessLevels;
            std::string key = position.GetFENString(false);
            std::replace(key.begin(), key.end(), ' ', '_');
            if (c.bAnswers)
                done(key, 1);
            return BYTE{1};
        };
        SetTablebaseServices(services);
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "k7/8/8/8/8/8/8/K1Q5 w - - 0 1", c.n, 1));
        SetDepthAndValidateStart(*problem.GetStartPosition(), static_cast<WORD>(2 * c.n - 1), true, nullptr);
        // The solve starts with 3 levels; the options dialog changes them meanwhile.
        const std::int16_t levelsBefore = engine_settings::LichessLevels.exchange(3);
        (void)StartSolveRecord(problem, TSolveRunRequest{});
        engine_settings::LichessLevels = -1;
        const std::uint64_t waited = PrepareTablebaseAnswers(problem, *problem.GetStartPosition());
        engine_settings::LichessLevels = levelsBefore;
        SetTablebaseServices({});
        EXPECT_EQ(asked, c.bAsked ? 1 : 0) << c.n;
        if (c.bAsked) {
            EXPECT_EQ(askedLevels, 3) << "the request reads the levels the solve started with";
        }
        EXPECT_EQ(problem.Run().m_shPendingTablebaseRequests.load(), 0);
        if (c.bAsked && !c.bAnswers)
            EXPECT_GE(waited, 1400u);
        else
            EXPECT_LT(waited, 1000u);
    }
}

// An answer that comes while the solve waits ends the wait: the waiting
// thread sleeps on the count of outstanding requests, and the answer's
// callback wakes it. The answering thread answers once it sees a thread
// asleep on that count (or after 5 s without one).
TEST(TablebasePreparation, AnAnswerFromAnotherThreadWakesTheWaitingSolve)
{
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "k7/8/8/8/8/8/8/K1Q5 w - - 0 1", 8, 1));
    SetDepthAndValidateStart(*problem.GetStartPosition(), 15, true, nullptr);
    (void)StartSolveRecord(problem, TSolveRunRequest{});
    const auto& pending = problem.Run().m_shPendingTablebaseRequests;
    std::thread answering;
    std::atomic<bool> bSawWaiter{false};
    TTablebaseServices services;
    services.startQuery = [&](const TChessboard& position, const TSolveSettings&,
                              std::function<void(const std::string&, int)> done) {
        std::string key = position.GetFENString(false);
        std::replace(key.begin(), key.end(), ' ', '_');
        answering = std::thread([&pending, &bSawWaiter, key, done] {
            const auto& waiters = platform::change_wait_detail::ListFor(&pending).nWaiters;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (waiters.load() == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            bSawWaiter = waiters.load() != 0;
            done(key, 1);
        });
        return BYTE{1};
    };
    SetTablebaseServices(services);
    (void)PrepareTablebaseAnswers(problem, *problem.GetStartPosition());
    answering.join();
    SetTablebaseServices({});
    EXPECT_TRUE(bSawWaiter) << "the solve waited on the count of outstanding requests";
    EXPECT_EQ(pending.load(), 0);
}

} // namespace

namespace {

std::vector<std::int32_t> g_queried;
bool RecordQuery(std::int32_t number)
{
    g_queried.push_back(number);
    return true;
}

TEST(EngineEntry, ARegressionRunPreparesItsOwnSettingsAndPrintsProgressOnTheConsole)
{
    // The run's result line goes to the log in a scratch program folder.
    support::TTempFolder folder("tq_engine_entry");
    platform::SetProgramFolder(folder.Path());
    const auto rows = LoadDirectMates(2);
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[3].fen, rows[3].n, 2));
    problem.m_nNumber = 17;
    g_queried.clear();
    std::set<std::string> keys;
    for (const TMove& key : RunSolver(problem, {.bRegression = true, .regressionQuery = RecordQuery}).keys)
        keys.insert(MoveCoordinates(key));
    EXPECT_EQ(g_pfnProgressCallback.load(), &PrintConsoleProgress);
    SetSearchProgressCallback(nullptr);
    EXPECT_EQ(keys, rows[3].keys);
    EXPECT_EQ(g_queried, std::vector<std::int32_t>{17});
    EXPECT_EQ(g_nConsoleProblemNumber.load(), 17);
}

} // namespace

namespace {

TEST(EngineEntry, AStartPositionWithoutAContextGetsOneForTheSolveOnly)
{
    const auto rows = LoadDirectMates(3);
    for (int threads : {1, 3}) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, rows[2].fen, rows[2].n, threads));
        DeleteSearchContext(*problem.GetStartPosition());
        EXPECT_EQ(SolveThroughEngineEntry(problem), rows[2].keys) << threads;
        EXPECT_EQ(problem.GetStartPosition()->m_pSearchContext, nullptr);
        ASSERT_NE(problem.m_pPositionAfterKey, nullptr);
        EXPECT_EQ(problem.m_pPositionAfterKey->m_pSearchContext, nullptr);
    }
}

} // namespace

namespace {

std::atomic<int> g_nReports{0};
void CountReport(const TChessboard* position, const char*)
{
    if (position != nullptr)
        ++g_nReports;
}

// A pause for every branch holds every worker of a parallel solve; a resume
// lets them go on; a stop ends the solve.
TEST(EngineEntry, PauseHoldsEveryWorkerAndResumeLetsThemGoOn)
{
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 7, 4));
    g_nReports = 0;
    SetSearchProgressCallback(CountReport);
    std::thread solve([&] { SolveThroughEngineEntry(problem); });
    // Reports follow the work done: a sanitizer build does it many times slower.
    auto waitForReports = [](int above) {
        for (int i = 0; i < 30000 && g_nReports.load() <= above; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return g_nReports.load() > above;
    };
    EXPECT_TRUE(waitForReports(10));
    problem.Run().m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int paused = g_nReports.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(g_nReports.load(), paused);
    problem.Run().m_schedulerState.SetNormal();
    EXPECT_TRUE(waitForReports(paused));
    problem.Run().m_schedulerState.StopAll();
    solve.join();
    SetSearchProgressCallback(nullptr);
}

// A pause of the whole solve given once the solve was asked for, before the
// engine entry starts the solve's record, holds the solve from its start on one
// thread and on several: it finds nothing and counts no node while paused, and
// after the resume it finds exactly the fixture's keys.
TEST(EngineEntry, APauseGivenBeforeTheEngineStartsHoldsTheSolveUntilTheResume)
{
    const std::vector<matesearch::TDirectMate> rows = LoadDirectMates(3);
    ASSERT_FALSE(rows.empty());
    const matesearch::TDirectMate& row = rows.front();
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, threads));
        problem.PauseWholeSolve();
        std::atomic<bool> bEnded{false};
        std::set<std::string> keys;
        std::thread solve([&] {
            keys = SolveThroughEngineEntry(problem);
            bEnded = true;
        });
        // The solve's thread reaches its first poll meanwhile; nothing is measured against the waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const std::uint64_t nodes = problem.ReadRun().m_counters.Nodes();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_FALSE(bEnded.load()) << "the solve ran on through the pause";
        EXPECT_EQ(problem.ReadRun().m_counters.Nodes(), nodes) << "nodes were searched while paused";
        EXPECT_EQ(problem.ReadRun().m_schedulerState.State(), SCHEDULER_PAUSE);
        problem.ResumeWholeSolve();
        solve.join();
        EXPECT_EQ(keys, row.keys);
    }
}

} // namespace

namespace {

// One worker without heuristics takes every first move once, in table order,
// and leaves each decided: 1 exactly for the fixture's keys, 0 for the rest.
TEST(FirstMoveWorker, ASingleWorkerDecidesEveryFirstMoveOnce)
{
    const bool bSameMove = engine_settings::LetAnalyzeTheSameMoveInTwoThreads.load();
    engine_settings::LetAnalyzeTheSameMoveInTwoThreads = false;
    for (const auto& row : LoadDirectMates(3)) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 2));
        auto* start = static_cast<TMultithreadedChessboard*>(problem.GetStartPosition());
        start->m_nThreads = 1;
        EXPECT_EQ(SolveThroughEngineEntry(problem), row.keys) << row.fen;
        ASSERT_EQ(start->m_vFirstMoves.size(), start->m_vFirstMoveResults.size());
        std::set<std::string> ones;
        for (std::size_t k = 0; k < start->m_vFirstMoves.size(); ++k) {
            EXPECT_EQ(start->m_vFirstMoveTries[k], 1) << row.fen << " " << k;
            EXPECT_EQ(start->m_vFirstMoveWorkers[k], 0) << row.fen << " " << k;
            const BYTE result = start->m_vFirstMoveResults[k];
            EXPECT_TRUE(result == 0 || result == 1) << row.fen << " " << int(result);
            if (result == 1)
                ones.insert(MoveCoordinates(start->m_vFirstMoves[k]));
        }
        EXPECT_EQ(ones, row.keys) << row.fen;
    }
    engine_settings::LetAnalyzeTheSameMoveInTwoThreads = bSameMove;
}

} // namespace

// The LogMoves setting turns a single-thread solve of the engine entry into
// the logging solve: the same keys, and the thread's analysis log is written.
TEST(EngineEntry, LogMovesWritesTheAnalysisLogAndKeepsTheKeys)
{
    const support::TTempFolder folder{"tq_logmoves"};
    platform::SetProgramFolder(folder.Path());
    engine_settings::LogMoves = true;
    const auto row = LoadDirectMates(2).front();
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 1));
    const std::set<std::string> keys = SolveThroughEngineEntry(problem);
    engine_settings::LogMoves = false;
    platform::SetProgramFolder({});
    EXPECT_EQ(keys, row.keys);
    bool bLogWritten = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        bLogWritten = bLogWritten || entry.path().filename().string().rfind("MovesLogger_problem", 0) == 0;
    EXPECT_TRUE(bLogWritten);
}

// With several threads each first-move worker writes its own analysis log
// (one file per thread, every one opened by a separator line) and the keys
// are those of the unlogged solve.
TEST(EngineEntry, LogMovesWithFourThreadsWritesALogPerWorkerAndKeepsTheKeys)
{
    const support::TTempFolder folder{"tq_logmoves4"};
    platform::SetProgramFolder(folder.Path());
    std::vector<matesearch::TDirectMate> rows;
    for (const int n : {2, 3}) {
        const auto some = LoadDirectMates(n);
        rows.insert(rows.end(), some.begin(), some.begin() + std::min<std::size_t>(4, some.size()));
    }
    for (const auto& row : rows) {
        engine_settings::LogMoves = true;
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 4)) << row.fen;
        ASSERT_TRUE(problem.HasMultithreadedStartPosition());
        const std::set<std::string> logged = SolveThroughEngineEntry(problem);
        engine_settings::LogMoves = false;
        TChessProblem plain;
        ASSERT_TRUE(SetUpProblemForEngineEntry(plain, row.fen, row.n, 4));
        EXPECT_EQ(logged, SolveThroughEngineEntry(plain)) << row.fen;
        EXPECT_EQ(logged, row.keys) << row.fen;
    }
    platform::SetProgramFolder({});
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("MovesLogger_problem", 0) != 0)
            continue;
        names.insert(name);
        EXPECT_NE(name.find("_thread"), std::string::npos) << name;
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "----------------------------------------------------") << name;
        bool bFirstMove = false;
        while (std::getline(in, line))
            bFirstMove = bFirstMove || (line.rfind("\t1.", 0) == 0 && line.find(" Pass ") != std::string::npos);
        EXPECT_TRUE(bFirstMove) << name;
    }
    // Every worker took first moves on these problems: one file per thread.
    EXPECT_EQ(names, (std::set<std::string>{"MovesLogger_problem0_thread0.log", "MovesLogger_problem0_thread1.log",
                                            "MovesLogger_problem0_thread2.log", "MovesLogger_problem0_thread3.log"}));
}

// The heuristics of the solve that found a key go back into a fresh position
// of the same problem; with none kept, or after the start position changed,
// nothing is written.
TEST(ProblemRecords, TheSolvingHeuristicsGoBackIntoAPositionOfTheSameProblem)
{
    const auto row = LoadDirectMates(2).front();
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 1));
    TChessboard& start = *problem.GetStartPosition();
    TSearchContext context(&start);
    start.m_pSearchContext = &context;
    start.m_dwSpecialHeuristics = 0;
    start.m_dwHeurParams = ComputeHeurParams(start);
    EXPECT_FALSE(RestoreSolvedRootSettings(problem, start));

    start.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    start.m_pSearchContext->m_heuristicParams.SetEdgeStrict(1);
    start.m_dwHeurParams = ComputeHeurParams(start);
    RememberSolvedRoot(problem, start);
    const DWORD params = start.m_dwHeurParams;
    start.m_dwSpecialHeuristics = 0;
    start.m_pSearchContext->m_heuristicParams.SetEdgeStrict(0);
    ASSERT_TRUE(RestoreSolvedRootSettings(problem, start));
    EXPECT_EQ(start.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE});
    EXPECT_EQ(start.m_dwHeurParams, params);
    EXPECT_EQ(start.m_pSearchContext->m_heuristicParams.EdgeStrict(), 1);

    // The user took a man off: the kept settings no longer apply.
    const auto man = std::find_if(std::begin(start.m_aBoard), std::end(start.m_aBoard), [](BYTE b) { return b != 0; });
    ASSERT_NE(man, std::end(start.m_aBoard));
    const BYTE saved = *man;
    *man = 0;
    start.m_dwSpecialHeuristics = 0;
    EXPECT_FALSE(RestoreSolvedRootSettings(problem, start));
    EXPECT_EQ(start.m_dwSpecialHeuristics, 0u);
    *man = saved;
    start.m_pSearchContext = nullptr;
}

// The snapshot taken when the start position was solved is kept when a later
// position of the problem is solved; one of a later position gives way to the
// start position's, and to another later position's board.
TEST(ProblemRecords, TheStartPositionsSolvingHeuristicsOutrankALaterPositions)
{
    const auto row = LoadDirectMates(2).front();
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 1));
    TChessboard& start = *problem.GetStartPosition();
    TSearchContext context(&start);
    start.m_pSearchContext = &context;
    const auto solveWith = [&](DWORD mask, BYTE bHistory) {
        modesetup::StartRecordInMode(problem, {.m_bHasMoveHistory = bHistory}, &context);
        start.m_dwSpecialHeuristics = mask;
        start.m_dwHeurParams = ComputeHeurParams(start);
        RememberSolvedRoot(problem, start);
        modesetup::StartRecordInMode(problem, {}, &context);
    };
    const auto restored = [&]() {
        start.m_dwSpecialHeuristics = 0;
        EXPECT_TRUE(RestoreSolvedRootSettings(problem, start));
        return start.m_dwSpecialHeuristics;
    };
    solveWith(SH_KEEPKINGONTHEEDGE, 0);
    solveWith(SH_DONTRECEDEBLACKKING, 1);
    EXPECT_EQ(restored(), DWORD{SH_KEEPKINGONTHEEDGE}) << "a later position's solve keeps the start position's record";
    solveWith(SH_DONTRECEDEBLACKKING, 0);
    EXPECT_EQ(restored(), DWORD{SH_KEEPKINGONTHEEDGE}) << "the same board at the same level is kept";

    TChessProblem later;
    ASSERT_TRUE(SetUpProblemForEngineEntry(later, row.fen, row.n, 1));
    TChessboard& laterStart = *later.GetStartPosition();
    TSearchContext laterContext(&laterStart);
    laterStart.m_pSearchContext = &laterContext;
    modesetup::StartRecordInMode(later, {.m_bHasMoveHistory = 1}, &laterContext);
    laterStart.m_dwSpecialHeuristics = SH_DONTRECEDEBLACKKING;
    laterStart.m_dwHeurParams = ComputeHeurParams(laterStart);
    RememberSolvedRoot(later, laterStart);
    modesetup::StartRecordInMode(later, {}, &laterContext);
    laterStart.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    laterStart.m_dwHeurParams = ComputeHeurParams(laterStart);
    RememberSolvedRoot(later, laterStart);
    laterStart.m_dwSpecialHeuristics = 0;
    EXPECT_TRUE(RestoreSolvedRootSettings(later, laterStart));
    EXPECT_EQ(laterStart.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE}) << "the start position's record replaces a later one's";
    start.m_pSearchContext = nullptr;
    laterStart.m_pSearchContext = nullptr;
}

// A later position's solve into which the earlier solve's heuristics were
// written back keeps them through its first-move preparation; where they no
// longer fit the start position nothing is written back or marked.
TEST(ProblemRecords, HeuristicsWrittenBackIntoALaterPositionOutlastItsFirstMovePreparation)
{
    const auto row = LoadDirectMates(2).front();
    TChessProblem problem;
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 1));
    TChessboard& start = *problem.GetStartPosition();
    // The root as the solve's start gives it to the preparation: White to move, 2n - 1 plies left.
    start.m_shPliesLeft = start.m_shPliesAtStart = static_cast<WORD>(2 * row.n - 1);
    TSearchContext context(&start);
    start.m_pSearchContext = &context;
    start.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    start.m_dwHeurParams = ComputeHeurParams(start);
    RememberSolvedRoot(problem, start);

    // Settings made for other squares are not written back, and not marked so.
    modesetup::StartRecordInMode(problem, {.m_bHasMoveHistory = 1}, &context);
    problem.SavedHeuristics().board[0] ^= 1;
    start.m_dwSpecialHeuristics = 0;
    EXPECT_FALSE(RestoreSolvedRootSettings(problem, start));
    EXPECT_EQ(problem.Run().m_bSettingsReapplied, 0);
    problem.SavedHeuristics().board[0] ^= 1;

    modesetup::StartRecordInMode(problem, {.m_bHasMoveHistory = 1}, &context);
    ASSERT_TRUE(RestoreSolvedRootSettings(problem, start));
    EXPECT_EQ(problem.Run().m_bSettingsReapplied, 1);
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(start, moves);
    ASSERT_GT(count, 0);
    BYTE known = 0;
    (void)PrepareFirstWhiteMoves(start, count, moves, known);
    EXPECT_EQ(start.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE}) << "the written-back heuristics were chosen over";
    modesetup::StartRecordInMode(problem, {}, &context);
    start.m_pSearchContext = nullptr;
}

// A lone white queen against a single black rook (every other black officer
// immobile, none here) is searched on one multithreading level; a second
// mobile black officer keeps the levels asked for.
// The thread-count proposal by its three rules; the machine's cores cap only the first.
TEST(FirstMoveDriver, ProposedThreadCountFollowsItsThreeRules)
{
    struct Case {
        int count, estimate, T, cores;
        bool lone;
        int proposed;
    };
    const Case cases[] = {
        {6, 0, 4, 4, false, 6},    // a few more first moves than threads: one thread each
        {6, 0, 4, 2, false, 0},    // ... unless the machine has too few cores for twice T
        {9, 0, 4, 8, false, 0},    // more than twice T: the estimate decides
        {20, 10, 4, 4, false, 8},  // the estimate, at most twice T
        {20, 10, 4, 4, true, 10},  // three times T against a lone rook or queen
        {20, 4, 4, 4, false, 0},   // an estimate within T asks for nothing
        {40, 0, 4, 4, false, 6},   // no estimate and many first moves: half as many again
        {32, 0, 4, 4, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedThreadCount(c.count, c.estimate, c.T, c.cores, c.lone), c.proposed)
            << c.count << " " << c.estimate << " " << c.T << " " << c.cores << " " << c.lone;
}

TEST(FirstMoveDriver, ALoneQueenAgainstOneRookIsSearchedOnOneLevel)
{
    const struct {
        const char* fen;
        int levels;
    } cases[] = {
        {"k7/8/1K6/8/8/8/r7/3Q4 w - - 0 1", 1},
        {"k7/8/1K6/8/8/8/r7/3Q3b w - - 0 1", 2},
        {"k7/8/1K6/8/8/8/r7/3Q2R1 w - - 0 1", 2},
    };
    for (const auto& c : cases) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, c.fen, 3, 2)) << c.fen;
        problem.m_byMultithreadingLevels = 2;
        SolveThroughEngineEntry(problem);
        EXPECT_EQ(problem.m_byMultithreadingLevels, c.levels) << c.fen;
    }
}

// The black officers held immobile are those the root's immobility search
// counted by kind: with them taken off, Black must keep exactly one rook.
TEST(FirstMoveDriver, TheLoneQueenRuleTakesOffTheFiguresTheRootFoundImmobile)
{
    const struct {
        const char* fen;
        BYTE still[4]; // queens, rooks, bishops, knights found immobile at the root
        bool bOneLevel;
        const char* why;
    } cases[] = {
        {"k7/8/1K6/8/8/8/r7/3Q3b w - - 0 1", {0, 0, 1, 0}, true, "the h1 bishop is immobile"},
        {"k7/8/1K6/8/8/8/r7/3Q3b w - - 0 1", {0, 0, 0, 0}, false, "the h1 bishop can move"},
        {"k7/8/1K6/8/8/8/r7/3Q3r w - - 0 1", {0, 1, 0, 0}, true, "one of the two rooks is immobile"},
        {"k7/8/1K6/8/8/8/r7/3Q3r w - - 0 1", {0, 0, 0, 0}, false, "both rooks can move"},
        {"k7/8/1K6/8/8/8/r7/3Q3r w - - 0 1", {0, 2, 0, 0}, false, "no mobile rook is left"},
    };
    for (const auto& c : cases) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, c.fen, 3, 2)) << c.fen;
        problem.m_byMultithreadingLevels = 2;
        TChessboard& start = *problem.GetStartPosition();
        TSearchContext context(&start);
        start.m_pSearchContext = &context;
        context.m_immobilityState.SetStillBlockedCounts(c.still[0], c.still[1], c.still[2], c.still[3]);
        EXPECT_EQ(IsLoneQueenAgainstOneMobileRook(start), c.bOneLevel) << c.fen << ": " << c.why;
        start.m_pSearchContext = nullptr;
    }
}
