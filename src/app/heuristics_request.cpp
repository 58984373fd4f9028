#include "app/heuristics_request.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/heuristics_dialog.h"
#include "app/main_window_owner.h"
#include "app/problem_clocks.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "engine/shell/solve.h"
#include "platform/change_wait.h"
#include "platform/program_settings.h"
#include "platform/ticks.h"
#include "engine/shell/editable_settings.h"

namespace {

// One request at a time uses the dialog and the solve run's heuristics settings; the others wait their turn.
std::atomic<bool> g_bDialogActive{false};
THeuristicsDialogRunner g_runner;
// Copied from the solve run's heuristics settings when it is captured: the solve threads read them when they end,
// while another run may be using the dialog.
std::atomic<bool> g_bRelaxationOff{false};
std::atomic<bool> g_bPassWithoutHeuristicsOff{false};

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
    // Woken by the release of the claim another thread holds (at most 100 ms a step).
    TDialogClaim()
    {
        while (g_bDialogActive.exchange(true))
            platform::WaitForChange(&g_bDialogActive, 100, [] { return g_bDialogActive.load(); });
    }
    ~TDialogClaim()
    {
        g_bDialogActive.store(false);
        platform::NotifyChange(&g_bDialogActive);
    }
};

// The dialog's part of a request, with the claim held: the problem's clocks and the busy icon stand
// still while the user chooses (what stood still is noted for the caller to resume); settings accepted
// with OK become the run's.
int AskWithTheDialog(TChessboard* position, BYTE count, const TMove* moves, std::vector<std::uint64_t>& stoppedClocks,
                     bool& bBusy)
{
    TChessProblem* problem = position->m_pProblem;
    bBusy = SolveShared().jobs.Busy() != 0;
    if (problem != nullptr)
        stoppedClocks = StopRunningProblemClocks(problem);
    if (bBusy)
        BusyIndicator(TBusyEvent::JobEnds);
    // The dialog itself raises the problem's dialog flag when it opens and lowers it at OK
    // or Cancel, so the watchdog may stop the solve while a failed OK keeps it open.
    const std::uint64_t opened = platform::GetTickCount64();
    const int result = RunDialogOnUiThread(*position, count, moves);
    // The engine lengthens the solve's time limit by the time it waited for this answer.
    SolveShared().heuristicsDialogPauses.Add(platform::GetTickCount64() - opened);
    if (result == kHeuristicsAccepted) {
        SolveShared().solveRunHeuristics.CaptureFrom(*position, problem != nullptr ? problem->Run().Mode().m_bHasMoveHistory : 0);
        g_bRelaxationOff = !SolveShared().solveRunHeuristics.RelaxesHeuristics();
        g_bPassWithoutHeuristicsOff = !SolveShared().solveRunHeuristics.AllowsSecondPass();
    }
    return result;
}

} // namespace

void ForgetSolveRunHeuristics()
{
    SolveShared().solveRunHeuristics.Forget();
    g_bRelaxationOff = false;
    g_bPassWithoutHeuristicsOff = false;
}

TSolveRunPassChoices SolveRunPassChoices()
{
    return {g_bRelaxationOff.load(), g_bPassWithoutHeuristicsOff.load()};
}

void SetHeuristicsDialogRunner(THeuristicsDialogRunner runner) { g_runner = std::move(runner); }

std::int64_t AskHeuristicsDuringSolve(TChessboard* position, BYTE count, const TMove* moves)
{
    if (position == nullptr)
        return kHeuristicsCancelled;
    int result = kHeuristicsCancelled;
    std::vector<std::uint64_t> stoppedClocks;
    bool bBusy = false;
    bool bChosenBefore = false;
    {
        const TDialogClaim claim;
        bChosenBefore = SolveShared().solveRunHeuristics.IsChosen();
        if (!bChosenBefore)
            result = AskWithTheDialog(position, count, moves, stoppedClocks, bBusy);
    }
    if (bChosenBefore) {
        // The claim is given back first: the run's accepted settings stay as they are until a new run
        // forgets them, and the position is the requesting solve's own. A changed start position simply
        // keeps its own.
        SolveShared().solveRunHeuristics.ApplyTo(*position);
        return kHeuristicsAccepted;
    }
    if (bBusy)
        BusyIndicator(TBusyEvent::JobStarts);
    // Only a clock that ran goes on: a paused solve's clock stays stopped.
    for (const std::uint64_t id : stoppedClocks)
        SetProblemClockRunning(id, true);
    return result;
}

void RequestHeuristicsDialogForNextSolve()
{
    engine_settings::AskHeuristicsAtStart = true;
}
