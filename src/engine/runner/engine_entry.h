// The engine entry's process-wide values and services: the time limit, the
// progress callback, the questions a solve may ask the user, the pool of
// shared found-key-move blocks and the default thread count.
//
// RunSolver (problem, options) solves the problem's start position on the
// calling thread and returns its key moves (the options: TRunSolverOptions).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "board/chessboard.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/runner/solve_run_start.h"
#include "problems/chess_problem.h"

// How RunSolver solves and what it reports besides the key moves.
struct TRunSolverOptions {
    // Receives the solving time in milliseconds.
    std::uint64_t* elapsed = nullptr;
    // Answer from the solved-problem record (its date, time and milliseconds go to recordInfo).
    bool bAnswerFromRecord = false;
    std::int32_t* recordInfo = nullptr;
    // Milliseconds spent waiting on the user, subtracted from the time; the heuristics dialog adds to it while the
    // solve runs, on another thread.
    std::atomic<std::uint64_t>* pauseTotal = nullptr;
    // SH_ bits the prepared start position must keep (else no solve).
    DWORD requiredHeuristics = 0;
    // A regression run: settings prepared here, console progress, thread-count
    // proposals accepted without a question.
    bool bRegression = false;
    // Asked before a result line is written.
    bool (*regressionQuery)(std::int32_t number) = nullptr;
    // Byte 0 is 1 after the watchdog stopped the solve on time.
    BYTE* watchdogFlags = nullptr;
    // What the solve asks of its record: its callbacks and modes.
    TSolveRunRequest request{};
};

// The one engine entry for a solve of the problem's start position, on one
// thread or many.
TMoveVector RunSolver(TChessProblem& problem, const TRunSolverOptions& options = {});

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
constexpr std::size_t kFoundKeyMoveBlockSize = 1024;
constexpr int kFoundKeyMoveBlocks = 4;
// A free block with its counters at 0, or null when all four are in use.
BYTE* AcquireFoundKeyMoveBlock();
void ReleaseFoundKeyMoveBlock(BYTE* block);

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

// Multithreading levels that the position's depth allows (a negative n passes through).
std::int16_t ClampLevelsToDepth(const TChessboard& position, std::int16_t n);

// Men of one colour beyond what the move buffers are sized for: more than 16
// men, or more than 9 queens and pawns (more than 218 moves may be possible).
bool HasMoreMenThanMoveBuffersHold(const TChessboard& position);
// The warnings on the problem's start position before a solve: a position
// whose men of one colour exceed what the move buffers hold is refused with a
// ChessException the solve thread shows (no answer of the user could make its
// move lists safe), so only positions within the limits are solved.
void CheckPositionWarnings(const TChessProblem& problem);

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
// Sleeps 100 ms at a time while more tablebase requests than the baseline
// are outstanding, at most the time-out; true when none is left.
bool WaitForTablebaseAnswers(TChessProblem& problem, std::uint32_t timeoutMs, std::int16_t baseline);
// The tablebase's report that it stored an answer for the position whose FEN
// (spaces as '_') is the key: the waiting problem of that position stops waiting.
void OnTablebaseAnswerStored(const std::string& key, int state);
// Forgets the tablebase answers, when the services are there.
void ClearTablebaseAnswers();
