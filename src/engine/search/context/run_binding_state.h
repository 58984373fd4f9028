// The solving record a context's nodes count in, poll and read the solve's
// modes from, and the problem it is the record of. Its fields are private:
// they are read through the const members and written only by Bind.
#pragma once

class TChessProblem;
struct TSolveRun;

class TRunBindingState {
public:
    TSolveRun* Run() const { return m_pRun; }
    const TChessProblem* Problem() const { return m_pRunProblem; }
    void Bind(TSolveRun* run, const TChessProblem* problem)
    {
        m_pRun = run;
        m_pRunProblem = problem;
    }

private:
    TSolveRun* m_pRun = nullptr;
    const TChessProblem* m_pRunProblem = nullptr;
};
