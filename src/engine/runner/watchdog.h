// The watchdog that enforces a solve's time limit, and the console form of
// the search progress report.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "platform/timer_service.h"

// Console line values of the running attempt (written by the engine entry,
// read by the drivers' seconds line; the last writer wins).
extern std::atomic<std::int32_t> g_nConsoleProblemNumber;
extern std::atomic<BYTE> g_bConsoleMirrored;
extern std::atomic<std::int32_t> g_nConsoleSeconds;

// One watchdog per solve attempt: Start() just before the solve, End() right
// after it (also on the way out of an exception). It looks once a second and,
// once the time limit plus the time the heuristics selection kept the user
// busy has passed, stops the problem for every thread. Its looks run on the
// timer service's thread (platform/timer_service.h): a solve ended within its
// first second wakes no thread for its watchdog, neither at the start nor at
// the end, and End() takes the next look back, which then never comes.
class TSolveWatchdog {
public:
    // flags may be null; byte 0 becomes 0 at the start and 1 when it stopped the solve.
    TSolveWatchdog(TChessboard& start, BYTE* flags);
    ~TSolveWatchdog() { End(); }
    TSolveWatchdog(const TSolveWatchdog&) = delete;
    TSolveWatchdog& operator=(const TSolveWatchdog&) = delete;

    void Start();
    // Takes the next look back (a look under way ends first); harmless when not running.
    void End();

private:
    // One look, a second after the start or the last look: 0 when it stopped
    // the solve (no look follows), else the milliseconds to the next.
    std::uint32_t Look();

    // Taken once from the start position: the solve rewrites that record while
    // it runs, so this thread never reads it.
    TChessProblem* m_pProblem;
    BYTE* m_pFlags;
    std::uint64_t m_t0 = 0;
    platform::timer_service::TimerId m_nextLook = 0;
};

// The milliseconds a solve of the problem may run: the time limit (seconds,
// 0xFFFFFFFF none) times 1000 plus the time its heuristics requests kept it waiting.
std::uint64_t SolveTimeBudgetMs(const TChessProblem* problem);

// Writes the progress line of a position into a buffer of `size` bytes:
// "Pass <pass mode>, <heuristics><path><percent>% <nodes>" followed by 13
// spaces and a carriage return, so that the next line overwrites it. The
// path is cut rather than overflow the buffer.
void FormatProgressLine(const TChessboard& position, char* buffer, std::size_t size);

// The console progress callback: prints the position's line to the console
// progress stream (standard output unless a program names another); the
// thread-end form (no position) prints nothing.
void PrintConsoleProgress(const TChessboard* position, const char* key);

// Names the stream the console progress lines go to; null prints none. A
// program whose standard output is its result (solve-bench's rows) keeps the
// lines, which overwrite one another with carriage returns, out of it.
void SetConsoleProgressStream(std::FILE* stream);

// One move of the path that the window shows for a reported position.
struct TDisplayedMove {
    TMove move{};
    std::string text;            // long notation
    WORD pliesBefore = 0;        // plies left of the position the move was made in
    WORD depth = 0;              // plies below the search root after the move
    std::int16_t branchId = 0;   // branch of the thread that made it
    std::array<BYTE, 64> squares{}; // the position after the move
    std::uint64_t reserved[2] = {};
};

// Refills the list with the moves from the search root to the position's
// parent (as the progress line shows them). The search root itself leaves the
// list empty and answers its SH_ mask; any other position answers 0.
DWORD CollectDisplayedPath(const TChessboard& position, std::vector<TDisplayedMove>& list);

// The solve-mode head of a regression result line: "SnglSolution," for
// modes 1 and 5, "AllSolutions," for 2 and 6, nothing else; then the thread
// count right-aligned in two places and "thrd(s)".
std::string FormatSolveModeText(BYTE mode, std::size_t threads);
