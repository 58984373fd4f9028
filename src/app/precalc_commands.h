// The window's commands on precalculated data: generating the displayed
// position's type, verifying its data, and scanning which data is present.
// The work runs on a worker thread; the window stays live, every box of the
// worker is shown through the UI dispatcher, and one such run goes at a time.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// Whether a generation, verification or files scan is running.
bool IsPrecalcWorkRunning();
// The status text of a refused command while a run goes on; true (and the
// text set) when one runs.
bool RefuseWhilePrecalcWorkRuns();
// Command 172: generates the data of the displayed position's type.
void GeneratePrecalcCommand();
// Commands 188 and 206: verifies the data of the displayed position's type.
void VerifyPrecalcCommand(bool bPartial);
// Commands 189 and 199: lists the missing data of the types of up to seven
// men and verifies the present ones (all of them, or from the displayed
// position's type on).
void VerifyPrecalcFilesCommand(bool bResumeFromDisplayed);
// The stop command reaches a running generation or verification.
void StopPrecalcWork();
// The pause command holds a running composite generation or verification
// (true); the resume lets it go on (false).
void PausePrecalcWork(bool bPause);
// Waits for the worker to end (the program closing, tests).
void WaitForPrecalcWork();

// The status text of a generation's progress report: the memory of the
// temporary and the global register, then the mate length searched, " (b)"
// for Black to move, the smallest mate known to exist (none for bound
// 0x8000) and the percent done.
std::wstring PrecalcProgressText(int moves, double percent, bool bBlack, int bound, std::uint64_t tempRegisterEntries,
                                 std::uint64_t globalRegisterBytes);
// What follows the report: the level in plies (2n - 1 for White's mates in n,
// 2n for Black's losses within them) and, once a pace is known, about how
// long the level still takes (secondsLeft below 0: not known yet).
std::wstring PrecalcLevelEstimateText(int level, double secondsLeft);
// The pace of the level a generation works on, for the estimate of the time it still takes:
// measured from the level's first report in this generation (a resumed level starts well
// above 0 %), and started afresh by each generation, so that a stopped generation started
// again, or another one that begins at the same level, is not timed from the earlier start.
class TLevelClock {
public:
    void Restart();
    // Seconds the level still takes at that pace; -1 before a second and a percent of its
    // work were measured.
    double SecondsLeft(int level, double percent, std::uint64_t nowMs);

private:
    std::mutex m_lock;
    int m_level = 0;
    std::uint64_t m_startMs = 0;
    double m_startPercent = 0;
};
// The threads a generation runs on: the solve's threads per level t spread
// over L levels, t^L but never more than the physical cores; t itself when
// there is one level or t already fills the cores.
unsigned TotalThreadsForLevels(unsigned threadsPerLevel, int levels, std::uint64_t physicalCores);
// "%dMB" below 1000 MB, else "%0.1fGB".
std::wstring FormatPrecalcMemory(std::uint64_t bytes);
