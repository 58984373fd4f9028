// A test's search in a solve's mode (a defence analysis, a later position,
// the shell's callbacks): the problem's record is started afresh in that mode
// before the search, as a solve's start makes it, so that the mode is read
// only, as in a solve.
#pragma once

#include "engine/runner/solve_run_start.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace modesetup {

// The request that starts a record in the mode given.
inline TSolveRunRequest RequestOf(const TSolveMode& mode)
{
    TSolveRunRequest request;
    request.callbacks = {mode.m_pfnSolutionsSoFar, mode.m_pfnRefutationsSoFar, mode.m_pfnAskHeuristics};
    request.bMirrorPass = mode.m_bMirrorPass != 0;
    request.bLaterPosition = mode.m_bHasMoveHistory != 0;
    request.bDefenceAnalysis = mode.m_bDefenceAnalysis != 0;
    request.bFirstRefutationOnly = mode.m_bFirstRefutationMode != 0;
    request.defencePlies = mode.m_shDefencePlies;
    return request;
}

// Starts the problem's record in the mode given, bound to the context (the
// test's root context) and to the problem's start position's context.
inline TSolveRun& StartRecordInMode(TChessProblem& problem, const TSolveMode& mode, TSearchContext* context = nullptr)
{
    return StartSolveRecord(problem, RequestOf(mode), {context});
}

} // namespace modesetup
