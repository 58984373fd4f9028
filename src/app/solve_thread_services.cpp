#include "app/solve_thread_services.h"

std::atomic<int>& BusyJobCount()
{
    static std::atomic<int> value{0};
    return value;
}

std::atomic<int>& PausedJobCount()
{
    static std::atomic<int> value{0};
    return value;
}

std::atomic<int>& WholeProblemSolveRunning()
{
    static std::atomic<int> value{0};
    return value;
}

std::atomic<std::uint32_t>& SolveGeneration()
{
    static std::atomic<std::uint32_t> value{0};
    return value;
}

namespace {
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
        --PausedJobCount();
        event = 1;
    } else if (event == -1) {
        ++PausedJobCount();
        event = 0;
    }
    if (event > 0)
        ++BusyJobCount();
    else
        --BusyJobCount();
}
