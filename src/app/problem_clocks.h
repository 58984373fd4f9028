// The clock of each running solve: the seconds it has run, counted on the
// user-interface thread once a second, drawn next to the board while its
// problem is displayed. A clock is keyed by its solve's own id, never by the
// problem number alone: two collections can share numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TChessProblem;

// A new id for a solve about to start (any thread).
std::uint64_t NewSolveId();
// The solve's clock at 0 seconds, stopped (any thread).
void ResetProblemClock(std::uint64_t solveId, const TChessProblem* problem);
// Starts or stops the solve's clock (any thread).
void SetProblemClockRunning(std::uint64_t solveId, bool on);
// Starts or stops every clock of the problem's solves (pause and resume, a dialog
// the solve waits for). Time a started clock stands still counts as not solving.
void SetProblemClocksRunning(const TChessProblem* problem, bool on);
// Stops the problem's clocks that run and answers their solve ids, to be started again afterwards (any thread).
std::vector<std::uint64_t> StopRunningProblemClocks(const TChessProblem* problem);
// Holds or releases every clock of the problem while the solve waits for a
// question whose time the engine itself leaves out of the solve's time (the
// proposal of another thread count): held time is not counted as stopped.
void SetProblemClocksHeld(const TChessProblem* problem, bool held);
// Milliseconds the solve's clock stood still since it was first started: the
// solve's pauses and the dialogs it waited for (any thread); 0 for no clock.
std::uint64_t ProblemClockStoppedMs(std::uint64_t solveId);
// Milliseconds the solve's clock stood for the user's pauses of the whole solve (a pause still
// going on counts up to now); the dialogs' stops are not in it (any thread); 0 for no clock.
std::uint64_t ProblemClockPausedMs(std::uint64_t solveId);
// Forgets the solve's clock (its solve has ended).
void ForgetProblemClock(std::uint64_t solveId);
// One second passed (UI thread): every running clock advances. True when the
// clock of the displayed problem changed.
bool ProblemClockTick(const TChessProblem* displayed);
// The seconds of the problem's latest solve, -1 when none of its solves runs.
int ProblemClockSeconds(const TChessProblem* problem);
// "%d:%02d", or "%d:%02d:%02d" from one hour on; empty for a negative value.
std::wstring FormatProblemClock(int seconds);
