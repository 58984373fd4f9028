// What solve control gives its solve threads (the whole-problem, defence-search,
// free-play and from-position threads): the problem a thread solves, the busy
// indicator and the counts and generation they report against. The values
// live in this unit, below the threads and below solve control
// (app/solve_control.h), which starts the threads and advances the
// generation; the threads include this header and none of solve control.
#pragma once

#include <atomic>
#include <cstdint>

class TChessProblem;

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
