// The engine entry's process-wide values and services: the time limit, the
// progress callback, the questions a solve may ask the user, the pool of
// shared found-key-move blocks and the default thread count.
//
// RunSolver (problem, options) solves the problem's start position on the
// calling thread and returns what it found (TRunSolverResult).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "board/chessboard.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/runner/solve_run_start.h"
#include "problems/chess_problem.h"

// How RunSolver solves: inputs only (what it reports is its result).
struct TRunSolverOptions {
    // Answer from the solved-problem record when it holds one for the start position's plies.
    bool bAnswerFromRecord = false;
    // Milliseconds spent waiting on the user, left out of the solving time: a counter the caller owns and keeps
    // alive for the call, which the heuristics dialog adds to on another thread while the solve runs; the entry
    // adds the time of its own thread-count question and resets it when a solve starts again. May be null.
    std::atomic<std::uint64_t>* pauseTotal = nullptr;
    // SH_ bits the prepared start position must keep (else no solve).
    DWORD requiredHeuristics = 0;
    // A regression run: settings prepared here, console progress, thread-count
    // proposals accepted without a question.
    bool bRegression = false;
    // Asked before a result line is written.
    bool (*regressionQuery)(std::int32_t number) = nullptr;
    // What the solve asks of its record: its callbacks and modes.
    TSolveRunRequest request{};
};

// The stamp of the solved-problem record's entry that answered a solve: its
// date (YYYYMMDD), its time (HHMMSS), the record constant and the milliseconds
// the stored solve took.
struct TRecordAnswerStamp {
    std::int32_t date = 0;
    std::int32_t time = 0;
    std::int32_t constant = 0;
    std::int32_t ms = 0;
};

// What one RunSolver call found.
struct TRunSolverResult {
    // The key moves in the order they were found; empty when there is none
    // within the stipulation, the search stopped before one was proved, or no
    // pass ran.
    TMoveVector keys;
    // Solving time in milliseconds, the waits on the user left out; 0 when the
    // pass did not run to its report.
    std::uint64_t elapsedMs = 0;
    // The solved-problem record gave the keys (no search ran); its entry's stamp.
    bool bFromRecord = false;
    TRecordAnswerStamp record{};
    // The watchdog stopped the last solve on the time limit.
    bool bStoppedOnTime = false;
};

// The one engine entry for a solve of the problem's start position, on one
// thread or many.
TRunSolverResult RunSolver(TChessProblem& problem, const TRunSolverOptions& options = {});

// Time limit of a solve in seconds; kNoTimeLimit means none.
constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFF;
extern std::atomic<std::uint32_t> SolveTimeLimitSeconds;
// Bytes the precalculated data may take, set at every entry.
extern std::atomic<std::uint64_t> g_nPrecalculatedDataQuota;

// Installs the process-wide search progress callback (null removes it).
void SetSearchProgressCallback(TProgressCallback callback);

// The engine starts a solve again with another thread count (the restarts so
// far): the program that shows the problem shows its new start position. One
// for the process, installed once (null removes it).
using TEngineRestartCallback = void (*)(TChessProblem* problem, int restartCount);
void SetEngineRestartCallback(TEngineRestartCallback callback);
TEngineRestartCallback EngineRestartCallback();

// Found-key-move blocks shared by at most four all-solutions solves at once.
constexpr int kFoundKeyMoveBlocks = 4;
// A free block with its counters at 0, or null when all four are in use.
TFoundKeyMoveBlock* AcquireFoundKeyMoveBlock();
void ReleaseFoundKeyMoveBlock(TFoundKeyMoveBlock* block);

// Threads per level and multithreading levels the shell and the benchmarks
// take by default on this machine (a problem asked for 0 threads, with no
// setting of its own, takes one thread per physical core instead).
struct TDefaultThreading {
    int threads;
    int levels;
};
TDefaultThreading ComputeDefaultThreading(std::uint64_t physicalCores, std::uint64_t logicalProcessors,
                                          int levelsFromSettings);
TDefaultThreading DefaultSolveThreading(int levelsFromSettings);

// Clears the four flags that the automatic choice of heuristics sets for the
// relaxation steps to read (partial drop of the unblock list, strict edge with
// flights, queen checks twice undecided, promoted queen with White strong):
// a solve repeated after a declined thread-count proposal starts without them.
void ForgetRelaxationChoiceFlags(TSearchContext& context);

// Multithreading levels that the position's depth allows (a negative n passes through).
std::int16_t ClampLevelsToDepth(const TChessboard& position, std::int16_t n);

// The men of one colour could have more pseudo-legal moves than a move list
// holds (kMaxMoves), counting each man's most on an empty board.
bool MayOverflowMoveList(const TChessboard& position);
// More than 9 queens and pawns of one colour: only legal positions (at most
// 218 moves) are handled properly.
bool HasMoreThanNineQueensAndPawns(const TChessboard& position);
// The warnings on the problem's start position before a solve: a position
// whose move lists could overflow is refused with a ChessException the solve
// thread shows; in an interactive solve, more than 9 queens and pawns of one
// colour asks the user whether to go on (false: the user declined).
bool CheckPositionWarnings(const TChessProblem& problem, bool bInteractive);

// The online tablebase as the engine entry uses it. The engine and the
// tablebase client do not know each other: the program that has both hands
// them over (the shell at start-up). Without them no tablebase is asked.
struct TTablebaseServices {
    // Loads the cached answers kept for a start position.
    std::function<void(const TChessboard& start)> loadAnswers;
    // Starts a request about the position with the settings the solve started
    // with; the callback gets the key (the FEN with '_' for spaces) and the
    // request's state. 0 when nothing was asked.
    std::function<BYTE(const TChessboard& position, const TSolveSettings& settings,
                       std::function<void(const std::string& key, int state)> done)>
        startQuery;
    // Forgets every answer (between the problems of a regression run).
    std::function<void()> clearAnswers;
};
void SetTablebaseServices(TTablebaseServices services);

// Asks the online tablebase about a small ending of 15 plies or more that the
// global register cannot serve and waits up to 1.5 s for the answer; returns
// the milliseconds spent, which do not count as solving time.
std::uint64_t PrepareTablebaseAnswers(TChessProblem& problem, TChessboard& start);
// Waits while more tablebase requests than the baseline are outstanding, at
// most the time-out, woken by the answer that lowers the count; true when
// none is left.
bool WaitForTablebaseAnswers(TChessProblem& problem, std::uint32_t timeoutMs, std::int16_t baseline);
// The tablebase's report that it stored an answer for the position whose FEN
// (spaces as '_') is the key: the waiting problem of that position stops waiting.
void OnTablebaseAnswerStored(const std::string& key, int state);
// Forgets the tablebase answers, when the services are there.
void ClearTablebaseAnswers();
