// The start of a solve's record. Every solve of a problem starts here with a
// fresh TSolveRun (problems/solve_run.h): the solve of the whole problem
// (RunSolver), the solve from a later position and the defence analysis, which
// the shell drives itself. The record is filled with what the solve asks for
// before any reader sees it; its counters, flags, clocks and caches start
// afresh, and of the record before it it keeps only the user's stop.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "problems/solve_run.h"

class TChessProblem;
struct TSearchContext;

// The callbacks a solve reports through and asks with.
struct TSolveCallbacks {
    // The key moves found so far.
    TProblemCallback solutionsSoFar = nullptr;
    // The refutations a defence analysis found so far.
    TRefutationCallback refutationsSoFar = nullptr;
    // The heuristics request once the first moves are listed.
    THeuristicsRequest askHeuristics = nullptr;
};

// What a solve asks of its record.
struct TSolveRunRequest {
    TSolveCallbacks callbacks{};
    // The regression test's mirror pass runs.
    bool bMirrorPass = false;
    // The solve starts from a later position, one reached by moves from the
    // start position: the searches then also look at the moves behind the root.
    bool bLaterPosition = false;
    // A defence analysis: Black's best reply, stopping at the first refutation
    // or not, for the plies left in the analysed position.
    bool bDefenceAnalysis = false;
    bool bFirstRefutationOnly = false;
    std::int16_t defencePlies = 0;
    // The progress figures the solve counts its share with: White's first
    // moves and the passes expected (the engine sets them anew once it knows).
    BYTE progressMoves = 1;
    std::uint64_t progressPasses = 1;
};

// Starts the problem's record for a solve that starts now: a fresh record
// with the request written into it, its counters at zero, its scheduler
// started (stopped for all while the user's stop stands), and each context
// given bound to it, as is the context attached to the problem's start
// position. Another context the solve uses that is not given and was bound
// before the start still names the record replaced. Only while no search of
// the problem runs.
TSolveRun& StartSolveRecord(TChessProblem& problem, const TSolveRunRequest& request,
                            std::initializer_list<TSearchContext*> contexts = {});

// A solve the shell drives itself (from a later position, a defence
// analysis): its record starts with the object and the solve's modes end with
// it, so that the window and the next steps of the shell read a record
// without them. The record itself stays the problem's until the next start.
class TDrivenSolveRun {
public:
    TDrivenSolveRun(TChessProblem& problem, const TSolveRunRequest& request, TSearchContext& context);
    ~TDrivenSolveRun();
    TDrivenSolveRun(const TDrivenSolveRun&) = delete;
    TDrivenSolveRun& operator=(const TDrivenSolveRun&) = delete;

    TSolveRun& Run() const { return m_run; }

private:
    TSolveRun& m_run;
};
