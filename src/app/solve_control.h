// Starting, stopping, pausing, resuming and steering solves from the window,
// and the solve threads they run on.
//
// The control operations run on the user-interface thread. A solve runs on a
// thread of its own, which never touches a window: it reports through the
// shared state of the solve reports and the user-interface dispatcher. Every
// solve thread is kept in a registry, so that whoever destroys problems (a
// collection replaced, the window closing) first stops the solves and waits
// for their threads. Solve control starts every thread: the start of a
// solve picks the thread (whole problem, position with White or Black to
// move, free play). The solve threads see solve control only through
// app/solve_thread_services.h, which this header includes, and through the
// request they run for (app/solve_request.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/solve_thread_services.h"
#include "platform/thread.h"

class TChessProblem;

// F5 (variant 0) and Shift+F5 (variant 1: all solutions) on the displayed
// position: the whole problem from its start position, the position reached
// by moves made with White or Black to move, or the engine's move in a
// free-play problem, each on a solve thread of the registry.
void StartSolve(bool variant);
// Runs the body on a solve thread of the registry; when the system cannot
// start one, throws std::system_error saying so with the system's reason
// (the body is then dropped unrun). With a priority the thread takes it
// first (a problem's solve thread runs at the problem's own).
void StartSolveThread(std::function<void()> body,
                      std::optional<platform::ThreadPriority> priority = std::nullopt);

// Stops the displayed problem's solve and waits, serving the window, until
// its engine run has returned.
void StopSolving();
// Pauses the displayed problem's solve (one thread: only the followed branch).
void PauseSolving(bool oneThread);
void ResumeSolving();
// Skips (0), swaps with the next (1) or moves to the end (2) the first move
// under analysis at the level for the owner branch (-1 all; level 599 is the
// first move under analysis, at the plies left of the running solve's root).
void ReorderFirstMoveAnalysis(std::uint16_t level, std::int16_t owner, std::uint8_t action);
// Asks every solve of the open collection to stop and empties the pending set;
// does not wait.
void StopAllSolves();
// Waits for every solve thread to end, serving the window meanwhile; true when
// none is left within the timeout.
bool WaitForSolveThreads(std::chrono::milliseconds timeout);
// Solve threads still running.
std::size_t RunningSolveThreadCount();
// The program's end, after its own cleanup: joins the solve threads that have
// ended and returns when none is left running. When some still run (the close
// waits for them only so long), the C streams are flushed and the process ends
// at once with the exit code, as the end of a process stops all its threads:
// the program object and the static objects are not destroyed under threads
// that still use them (a thread object still joinable would end the program in
// std::terminate).
void EndProcessIfSolveThreadsRun(int exitCode);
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
// Test seam: while set, a solve thread cannot be started, as when the system
// has none left to give (std::thread throws).
void SetSolveThreadStartFailureForTesting(bool fail);
// How often the stop's wait on the window's thread has looked at an engine's idle flag.
std::uint64_t EngineIdleLooksForTesting();

// The engine's new start position record for a solve with another thread
// count (an accepted thread-count proposal, an attempt of a regression run),
// made on the window's thread, where the window reads the problem's start
// position, current position and thread counts; the solve's thread waits for
// it. Installed as the engine's start-position replacement with the prompts.
void ReplaceStartPositionForEngine(TChessProblem& problem, std::uint8_t threads);

// The stop of the problem's solve: scheduler state 3 for every branch.
void RequestSchedulerState(TChessProblem& problem, std::uint8_t state, std::int16_t owner);
