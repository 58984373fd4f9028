// The window's commands on precalculated data: generating the displayed
// position's type, verifying its data, and scanning which data is present.
// Each command returns when its run has ended, one run going at a time. A
// generation runs on the UI thread, which serves the window while each level's
// threads work (a composite one: in its progress reports with a thread count of
// one, and while it is paused); a verification and each verification of the
// files scan run on a thread of their own while the UI thread serves the
// window and shows the boxes they ask for. A window closed meanwhile stops the run.
#pragma once

#include <cstdint>
#include <string>

struct TGenerationOutcome;

// Whether a generation, verification or files scan is running.
bool IsPrecalcWorkRunning();
// The status text of a refused command while a run goes on; true (and the
// text set) when one runs.
bool RefuseWhilePrecalcWorkRuns();
// Command 172: generates the data of the displayed position's type; returns when the generation has ended.
void GeneratePrecalcCommand();
// Commands 188 and 206: verifies the data of the displayed position's type; returns when the verification has ended.
void VerifyPrecalcCommand(bool bPartial);
// Commands 189 and 199: lists the missing data of the types of up to seven
// men and verifies the present ones (all of them, or from the displayed
// position's type on). Returns when the scan has ended.
void VerifyPrecalcFilesCommand(bool bResumeFromDisplayed);
// A generation or verification runs as a solve of its problem: it polls that
// problem's scheduler state, so that the stop, pause and resume commands of
// the problem (shown) reach it as they reach a solve, and those of any other
// problem do not. Stops the running work through its problem, as a closing
// window does (a test fixture ending a run it left behind).
void StopPrecalcWork();
// Whether the running work's problem holds it (paused, or any other state but
// the normal one short of a stop).
bool IsPrecalcWorkPaused();
// Tells a failed generation (any thread): a failed level in a box, which
// from level 2 on asks whether to remove the data file (and a 2-bit form's
// value file); a one-byte level's save error in an error box; the rest not.
void ReportFailedGeneration(const TGenerationOutcome& outcome);
// Tells a generation's end (any thread): "Success" in a box, after the box of a failed compression;
// a failure as ReportFailedGeneration (or, composite, in a box of its own); a cancel in the status.
void ReportGenerationOutcome(const TGenerationOutcome& outcome, bool bOfferRemoval);
// Waits for the worker to end (the program closing, tests).
void WaitForPrecalcWork();
// How long the UI thread waits for a verification's thread between its serves of the window: 0 ms from the start of a
// verification until its parallel pass begins (it serves the window without
// pause, sleeping in the event wait until an event or the thread's signal
// comes), 1 ms from then on.
std::uint32_t PrecalcVerificationWaitMs();

// The status text of a generation's progress report: the memory of the
// temporary and the global register, then the mate length searched, " (b)"
// for Black to move, the smallest mate known to exist (none for bound
// 0x8000) and the percent done.
std::wstring PrecalcProgressText(int moves, double percent, bool bBlack, int bound, std::uint64_t tempRegisterEntries,
                                 std::uint64_t globalRegisterBytes);
// The threads a generation runs on: the solve's threads per level t spread
// over L levels, t^L but never more than the physical cores; t itself when
// there is one level or t already fills the cores.
unsigned TotalThreadsForLevels(unsigned threadsPerLevel, int levels, std::uint64_t physicalCores);
// "%dMB" below 1000 MB, else "%0.1fGB".
std::wstring FormatPrecalcMemory(std::uint64_t bytes);
