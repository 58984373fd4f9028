#include "app/solve_thread_services.h"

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
