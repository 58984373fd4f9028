// What solve control gives its solve threads (the whole-problem, defence-search,
// free-play and from-position threads): the registry they run in, the problem a
// thread solves, the busy indicator and the counts and generation they report
// against, the next solve they may start and the note of a hit time limit. Solve
// control (app/solve_control.h) and the regression run implement it; the threads
// include this header only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class TChessProblem;

// F5 (variant 0) and Shift+F5 (variant 1: all solutions) on the displayed
// position.
void StartSolve(bool variant);

// The problem that the calling thread solves, for the engine's questions asked
// on that thread; null on other threads. A solve thread names it for its run.
const TChessProblem* ProblemOfThisSolveThread();
class TSolveThreadProblem {
public:
    explicit TSolveThreadProblem(const TChessProblem* problem);
    ~TSolveThreadProblem();
    TSolveThreadProblem(const TSolveThreadProblem&) = delete;
    TSolveThreadProblem& operator=(const TSolveThreadProblem&) = delete;

private:
    const TChessProblem* m_previous;
};

// Runs the body on a solve thread of the registry.
void StartSolveThread(std::function<void()> body);

// Counts a running solve of one kind for as long as it lives.
struct TRunningSolveCount {
    std::atomic<std::int64_t>& count;
    explicit TRunningSolveCount(std::atomic<std::int64_t>& c) : count(c) { ++count; }
    ~TRunningSolveCount() { --count; }
    TRunningSolveCount(const TRunningSolveCount&) = delete;
    TRunningSolveCount& operator=(const TRunningSolveCount&) = delete;
};

// Busy jobs: 1 a job starts, 0 it ends, -1 it pauses, 2 a paused job resumes.
void BusyIndicator(int event);
std::atomic<int>& BusyJobCount();
std::atomic<int>& PausedJobCount();

// Advanced by StopAllSolves: a solve started before reports nothing to the
// window (its collection or the window is going away).
std::atomic<std::uint32_t>& SolveGeneration();
// Raised while a whole-problem solve thread runs (a count of them).
std::atomic<int>& WholeProblemSolveRunning();

// After a whole-problem solve of a regression run that its time limit
// stopped (bHit): "Solving time limit hit: <limit> seconds" goes to the log,
// below the solve's result line. Nothing outside a run or without a limit.
void NoteSolvingTimeLimit(bool bHit);
