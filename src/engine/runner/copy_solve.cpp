// The whole solve of a problem's private copy, on the calling thread: the copy gets a search
// context for as long as it is solved.
#include "engine/runner/copy_solve.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "engine/runner/solve_settings.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "engine/search/node_hooks.h"

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/change_wait.h"

namespace {

// The copy has a record of its own, which the user's commands do not reach:
// while the copy is solved, the stop and the pause given to the problem are
// passed on to the copy's record as the problem's scheduler block changes
// (and every 10 ms, for a stop flag written alone), so that its long
// preparation ends or waits as the problem's own solve would.
class TStopAndPauseForwarding {
public:
    TStopAndPauseForwarding(const TChessProblem& source, TChessProblem& copy)
        : m_source(source), m_copy(copy)
    {
        (void)copy.Run(); // made here, before the forwarding thread reads it
        m_thread = std::thread([this] { Forward(); });
    }
    ~TStopAndPauseForwarding()
    {
        m_bDone.store(true);
        platform::NotifyChange(&m_source.ReadRun().m_schedulerState);
        m_thread.join();
    }
    TStopAndPauseForwarding(const TStopAndPauseForwarding&) = delete;
    TStopAndPauseForwarding& operator=(const TStopAndPauseForwarding&) = delete;

private:
    void Forward()
    {
        const TSchedulerState& state = m_source.ReadRun().m_schedulerState;
        while (!m_bDone.load()) {
            // Read before the forwarding: a write while it forwards ends the wait at once.
            const std::uint8_t seen = state.State();
            const std::int16_t owner = state.Owner();
            PassOnOnce();
            // Woken by the next write of the problem's block (a stop, a pause, a resume) or by the end.
            platform::WaitForChange(&state, 10, [&] { return !m_bDone.load() && state.State() == seen && state.Owner() == owner; });
        }
    }
    void PassOnOnce()
    {
        const TSolveRun& source = m_source.ReadRun();
        TSolveRun& copy = m_copy.Run();
        const bool bStop = source.m_userCommands.IsStopRequested() || source.m_schedulerState.IsStopForAll();
        if (bStop) {
            // Written again while the copy's record does not show it yet.
            if (!copy.m_userCommands.IsStopRequested() || !copy.m_schedulerState.IsStopForAll()) {
                copy.m_userCommands.RequestStop();
                copy.m_schedulerState.StopAll();
            }
            return;
        }
        const bool bPaused = source.m_schedulerState.State() == SCHEDULER_PAUSE && source.m_schedulerState.Owner() == kAllBranches;
        if (bPaused && !m_bPausedHere) {
            if (copy.m_schedulerState.State() == SCHEDULER_NORMAL) {
                copy.m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
                m_bPausedHere = true;
            }
        } else if (!bPaused && m_bPausedHere) {
            if (copy.m_schedulerState.State() == SCHEDULER_PAUSE && copy.m_schedulerState.Owner() == kAllBranches)
                copy.m_schedulerState.SetNormal();
            m_bPausedHere = false;
        }
    }

    const TChessProblem& m_source;
    TChessProblem& m_copy;
    bool m_bPausedHere = false; // the copy's pause was written here
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

} // namespace

DWORD SolveCopyAndGetHeuristics(const TChessProblem& problem, TSearchContext* context)
{
    try {
        TChessProblem copy(problem);
        TChessboard* start = copy.GetStartPosition();
        const TChessboard* source = problem.GetStartPosition();
        const TSearchContextLease lease(*start, source != nullptr ? source->m_pSearchContext : nullptr);
        SetDepthAndValidateStart(*start, start->m_shPliesAtStart, false, nullptr);
        TMoveVector solutions;
        const TStopAndPauseForwarding forwarding(problem, copy);
        // The copy is solved whole on this thread (its start is a plain board): the mask it ends
        // with is the one the solve relaxed to, not only the first choice.
        (void)SolveProblem(start, start->m_shPliesAtStart, solutions, {.bFinalNotice = true, .nStartPass = 1});
        const DWORD mask = start->m_dwSpecialHeuristics;
        const TSearchContext* solved = start->m_pSearchContext;
        if (context != nullptr && solved != nullptr && (mask & SH_KEYWHITEFIGURE) && context->m_heuristicParams.KeyFigureSquare() == 255) {
            context->m_heuristicParams.SetKeyFigureSquare(solved->m_heuristicParams.KeyFigureSquare());
            context->m_heuristicParams.SetKeyFigurePinnedSquare(solved->m_heuristicParams.KeyFigurePinnedSquare());
            context->m_heuristicParams.SetKeyFigureCurrentSquare(solved->m_heuristicParams.KeyFigureCurrentSquare());
        }
        return mask;
    } catch (...) {
        return 0;
    }
}
