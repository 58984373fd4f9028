/*
 * Keeps one clock per solve in a map guarded by a single mutex. A solve takes an id, resets its
 * clock to create the entry, switches it on and off, and forgets it at the end; switching an
 * unknown id does nothing. Whole seconds come from the periodic tick, while stopped and paused
 * time is measured in milliseconds from the platform's tick count. The mutex is not recursive, so
 * code holding it must not call another function here that locks it.
 */
#include "app/problem_clocks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/ticks.h"

namespace {

struct TProblemClock {
    const TChessProblem* problem = nullptr;
    int seconds = 0;
    bool running = false;
    bool held = false;               // a question the engine times itself is open
    bool started = false;            // running at least once
    std::uint64_t stoppedSince = 0;  // tick of the last stop of a started clock
    std::uint64_t stoppedMs = 0;     // the stops that have ended
    bool paused = false;             // stopped by the user's pause of the whole solve
    std::uint64_t pausedSince = 0;   // tick of that pause
    std::uint64_t pausedMs = 0;      // the user's pauses that have ended

    // Setting the present state again must change nothing: a second stop would move stoppedSince
    // forward and lose the time already stood still. A clock started at 1000, stopped at 5000 and
    // started at 8000 has 3000 in stoppedMs.
    void Set(bool on)
    {
        if (on == running)
            return;
        const std::uint64_t now = platform::GetTickCount64();
        // Reads started before it is updated below; otherwise the first start would count from
        // tick 0. The min makes the span 0 rather than letting the unsigned subtraction wrap.
        if (on && started)
            stoppedMs += now - std::min(stoppedSince, now);
        if (!on)
            stoppedSince = now;
        started = started || on;
        running = on;
    }
};

std::mutex g_clocksLock;
std::map<std::uint64_t, TProblemClock> g_clocks;
std::atomic<std::uint64_t> g_nextSolveId{1};

} // namespace

std::uint64_t NewSolveId()
{
    return g_nextSolveId.fetch_add(1);
}

void ResetProblemClock(std::uint64_t solveId, const TChessProblem* problem)
{
    std::lock_guard lock(g_clocksLock);
    // Replaces an existing entry completely, including its stopped and paused totals.
    g_clocks[solveId] = TProblemClock{problem, 0, false};
}

void SetProblemClockRunning(std::uint64_t solveId, bool on)
{
    std::lock_guard lock(g_clocksLock);
    const auto it = g_clocks.find(solveId);
    if (it != g_clocks.end())
        it->second.Set(on);
}

void SetProblemClocksRunning(const TChessProblem* problem, bool on)
{
    std::lock_guard lock(g_clocksLock);
    const std::uint64_t now = platform::GetTickCount64();
    for (auto& [id, clock] : g_clocks) {
        if (clock.problem != problem)
            continue;
        // Must run before Set changes running: only a clock that was going is marked as paused,
        // not one already stopped for another reason. A pause counts in both totals, as Set
        // records the same stop.
        if (!on && clock.running && !clock.paused) {
            clock.paused = true;
            clock.pausedSince = now;
        } else if (on && clock.paused) {
            clock.paused = false;
            clock.pausedMs += now - std::min(clock.pausedSince, now);
        }
        clock.Set(on);
    }
}

std::vector<std::uint64_t> StopRunningProblemClocks(const TChessProblem* problem)
{
    std::lock_guard lock(g_clocksLock);
    std::vector<std::uint64_t> stopped;
    for (auto& [id, clock] : g_clocks)
        if (clock.problem == problem && clock.running) {
            // Goes through Set alone, so this stop adds to the stopped time but not to the paused
            // time. Clocks already standing are left out of the answer and so stay stopped when
            // the caller restarts the listed ids.
            clock.Set(false);
            stopped.push_back(id);
        }
    return stopped;
}

void SetProblemClocksHeld(const TChessProblem* problem, bool held)
{
    std::lock_guard lock(g_clocksLock);
    for (auto& [id, clock] : g_clocks)
        if (clock.problem == problem)
            clock.held = held;
}

namespace {

// Milliseconds of the clock's ended spans (`ended`) and of the one still open,
// from `since`, while `open` holds; 0 for a clock not known.
template <typename TOpen>
std::uint64_t ClockSpanMs(std::uint64_t solveId, std::uint64_t TProblemClock::*ended,
                          std::uint64_t TProblemClock::*since, TOpen open)
{
    std::lock_guard lock(g_clocksLock);
    const auto it = g_clocks.find(solveId);
    if (it == g_clocks.end())
        return 0;
    const TProblemClock& clock = it->second;
    std::uint64_t ms = clock.*ended;
    // An open span is added to the result but not stored, so reading twice counts nothing twice:
    // 3000 ended plus a span open since 10000 gives 3500 at 10500.
    if (open(clock)) {
        const std::uint64_t now = platform::GetTickCount64();
        ms += now - std::min(clock.*since, now);
    }
    return ms;
}

} // namespace

std::uint64_t ProblemClockStoppedMs(std::uint64_t solveId)
{
    return ClockSpanMs(solveId, &TProblemClock::stoppedMs, &TProblemClock::stoppedSince,
                       [](const TProblemClock& clock) { return clock.started && !clock.running; });
}

std::uint64_t ProblemClockPausedMs(std::uint64_t solveId)
{
    return ClockSpanMs(solveId, &TProblemClock::pausedMs, &TProblemClock::pausedSince,
                       [](const TProblemClock& clock) { return clock.paused; });
}

void ForgetProblemClock(std::uint64_t solveId)
{
    std::lock_guard lock(g_clocksLock);
    g_clocks.erase(solveId);
}

bool ProblemClockTick(const TChessProblem* displayed)
{
    std::lock_guard lock(g_clocksLock);
    bool changed = false;
    // Clocks of other problems advance too, even with no problem displayed; only the return value
    // depends on the displayed one.
    for (auto& [id, clock] : g_clocks)
        if (clock.running && !clock.held) {
            ++clock.seconds;
            changed = changed || (displayed && clock.problem == displayed);
        }
    return changed;
}

int ProblemClockSeconds(const TChessProblem* problem)
{
    std::lock_guard lock(g_clocksLock);
    int seconds = -1;
    for (const auto& [id, clock] : g_clocks)
        if (problem && clock.problem == problem)
            seconds = clock.seconds; // ids grow: the latest solve wins
    return seconds;
}

std::wstring FormatProblemClock(int seconds)
{
    if (seconds < 0)
        return {};
    wchar_t buffer[32];
    // 3599 gives 59:59 and 3725 gives 1:02:05.
    if (seconds >= 3600)
        std::swprintf(buffer, 32, L"%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::swprintf(buffer, 32, L"%d:%02d", seconds / 60, seconds % 60);
    return buffer;
}
