// Starting, stopping, pausing, resuming and steering solves from the window,
// and the solve threads they run on.
//
// The control operations run on the user-interface thread. A solve runs on a
// thread of its own, which never touches a window: it reports through the
// shared state of the solve reports and the user-interface dispatcher. Every
// solve thread is kept in a registry, so that whoever destroys problems (a
// collection replaced, the window closing) first stops the solves and waits
// for their threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class TChessProblem;

// F5 (variant 0) and Shift+F5 (variant 1: all solutions) on the displayed
// position.
void StartSolve(bool variant);
// Stops the displayed problem's solve and waits, serving the window, until
// its engine run has returned.
void StopSolving();
// Pauses the displayed problem's solve (one thread: only the followed branch).
void PauseSolving(bool oneThread);
void ResumeSolving();
// Skips (0), swaps with the next (1) or moves to the end (2) the first move
// under analysis at the level for the owner branch (-1 all; level 599 is the
// first white move).
void ReorderFirstMoveAnalysis(std::uint16_t level, std::int16_t owner, std::uint8_t action);
// Asks every solve of the open collection to stop and empties the pending set;
// does not wait.
void StopAllSolves();
// Waits for every solve thread to end, serving the window meanwhile; true when
// none is left within the timeout.
bool WaitForSolveThreads(std::chrono::milliseconds timeout);
// Runs the body on a solve thread of the registry.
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

void StartSolveThread(std::function<void()> body);
// Solve threads still running.
std::size_t RunningSolveThreadCount();
// The serial of the last solve thread started (1 for the first, 0 before
// any): read before and after starting solves, it names the threads they
// started whether or not those have begun to run.
std::uint64_t LastSolveThreadSerial();
// A solve thread started after the one of the serial has not returned yet.
bool IsSolveThreadStartedAfterRunning(std::uint64_t serial);
// Test seam: every solve thread started from now on waits this long before
// its body runs, as a thread the system schedules late does; 0 (the
// default) lets each run at once.
void SetSolveThreadStartDelayForTesting(std::chrono::milliseconds delay);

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
// The stop of the problem's solve: scheduler state 3 for every branch.
void RequestSchedulerState(TChessProblem& problem, std::uint8_t state, std::int16_t owner);
