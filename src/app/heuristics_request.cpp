#include "app/heuristics_request.h"

#include <chrono>
#include <functional>
#include <thread>

#include "app/displayed_problem.h"
#include "app/heuristics_dialog.h"
#include "app/problem_clocks.h"
#include "app/solve_control.h"
#include "app/ui_dispatch.h"
#include "engine/runner/engine_entry.h"
#include "platform/ticks.h"

THeuristicsSettings SolveRunHeuristics;
std::atomic<std::uint64_t> HeuristicsDialogPausedMs{0};

namespace {

// One request at a time uses the dialog and SolveRunHeuristics; the others wait their turn.
std::atomic<bool> g_bDialogActive{false};
THeuristicsDialogRunner g_runner;

int RunDialogOnUiThread(TChessboard& position, BYTE count, const TMove* moves)
{
    if (g_runner)
        return g_runner(position, count, moves);
    // The dialog belongs to the UI thread; the solve thread waits for its answer. A program that
    // closes meanwhile drops the call: the solve is then cancelled like the dialog.
    try {
        return RunOnUiThread([&] { return ShowHeuristicsDialog(MainWindowOrNull(), position, moves, count); });
    } catch (...) {
        return kHeuristicsCancelled;
    }
}

struct TDialogClaim {
    TDialogClaim()
    {
        while (g_bDialogActive.exchange(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~TDialogClaim() { g_bDialogActive.store(false); }
};

} // namespace

void SetHeuristicsDialogRunner(THeuristicsDialogRunner runner) { g_runner = std::move(runner); }

std::int64_t AskHeuristicsDuringSolve(TChessboard* position, BYTE count, const TMove* moves)
{
    if (position == nullptr)
        return kHeuristicsCancelled;
    TChessProblem* problem = position->m_pProblem;
    int result = kHeuristicsCancelled;
    bool bClock = false;
    bool bBusy = false;
    {
        const TDialogClaim claim;
        if (SolveRunHeuristics.IsValid()) {
            SolveRunHeuristics.ApplyToPosition(*position); // a changed start position simply keeps its own
            return kHeuristicsAccepted;
        }
        // The clock and the busy icon stand still while the user chooses.
        bBusy = BusyJobCount.load() != 0;
        bClock = problem != nullptr;
        if (bClock)
            SetProblemClocksRunning(problem, false);
        if (bBusy)
            BusyIndicator(0);
        if (problem != nullptr)
            problem->m_bHeuristicsDialogOpen = 1;
        const std::uint64_t opened = platform::GetTickCount64();
        result = RunDialogOnUiThread(*position, count, moves);
        const std::uint64_t waited = platform::GetTickCount64() - opened;
        // The solve's time limit grows by the time the dialog stood open.
        g_nHeuristicsDialogMs.exchange(waited);
        HeuristicsDialogPausedMs += waited;
        if (problem != nullptr)
            problem->m_bHeuristicsDialogOpen = 0;
        if (result == kHeuristicsAccepted)
            SolveRunHeuristics.CaptureFromPosition(*position, problem != nullptr ? problem->m_bHasMoveHistory : 0);
    }
    if (bBusy)
        BusyIndicator(1);
    if (bClock)
        SetProblemClocksRunning(problem, true);
    return result;
}
