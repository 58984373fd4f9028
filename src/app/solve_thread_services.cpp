#include "app/solve_thread_services.h"

#include <thread>

#include "platform/invariant_check.h"

namespace {
TSolveSharedState* g_shared = nullptr;
thread_local const TChessProblem* t_solvingProblem = nullptr;
} // namespace

const TChessProblem* ProblemOfThisSolveThread() { return t_solvingProblem; }

TSolveThreadProblem::TSolveThreadProblem(const TChessProblem* problem) : m_previous(t_solvingProblem)
{
    t_solvingProblem = problem;
}

TSolveThreadProblem::~TSolveThreadProblem() { t_solvingProblem = m_previous; }

void BusyIndicator(int event)
{
    // The main window's icon follows the counts on its busy timer.
    if (event == 2) {
        --SolveShared().pausedJobs;
        event = 1;
    } else if (event == -1) {
        ++SolveShared().pausedJobs;
        event = 0;
    }
    if (event > 0)
        ++SolveShared().busyJobs;
    else
        --SolveShared().busyJobs;
}

TSolveSharedState& SolveShared()
{
    TQ_CHECK(g_shared != nullptr);
    return *g_shared;
}

TSolveSharedState* InstallSolveShared(TSolveSharedState* shared)
{
    TSolveSharedState* before = g_shared;
    g_shared = shared;
    return before;
}

namespace {

std::atomic<std::int64_t>& CountOf(TSolveSharedState& shared, TLaterSolveKind kind)
{
    return kind == TLaterSolveKind::DefenceSearch ? shared.defenceSearches : shared.fromPositionSolves;
}

// One attempt: counts the solve when no solve of the other kind runs and no move is shown.
bool TryAdmitLaterSolve(TSolveSharedState& shared, TLaterSolveKind kind)
{
    const TLaterSolveKind other =
        kind == TLaterSolveKind::DefenceSearch ? TLaterSolveKind::FromPosition : TLaterSolveKind::DefenceSearch;
    const std::lock_guard<std::mutex> admission(shared.laterSolveAdmission);
    if (CountOf(shared, other).load() != 0 || shared.boardAnimationCounter.load() != 0)
        return false;
    ++CountOf(shared, kind);
    return true;
}

} // namespace

TLaterSolvePass::TLaterSolvePass(TSolveSharedState& shared, TLaterSolveKind kind) : m_count(CountOf(shared, kind))
{
    while (!TryAdmitLaterSolve(shared, kind))
        std::this_thread::yield();
}

TLaterSolvePass::~TLaterSolvePass() { --m_count; }
