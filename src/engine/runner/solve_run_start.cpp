#include "engine/runner/solve_run_start.h"

#include <memory>

#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

TSolveMode ModeOf(const TSolveRunRequest& request)
{
    TSolveMode mode;
    mode.m_pfnSolutionsSoFar = request.callbacks.solutionsSoFar;
    mode.m_pfnRefutationsSoFar = request.callbacks.refutationsSoFar;
    mode.m_pfnAskHeuristics = request.callbacks.askHeuristics;
    mode.m_bMirrorPass = request.bMirrorPass ? 1 : 0;
    mode.m_bHasMoveHistory = request.bLaterPosition ? 1 : 0;
    mode.m_bDefenceAnalysis = request.bDefenceAnalysis ? 1 : 0;
    mode.m_bFirstRefutationMode = request.bFirstRefutationOnly ? 1 : 0;
    mode.m_shDefencePlies = request.defencePlies;
    return mode;
}

} // namespace

TSolveRun& StartSolveRecord(TChessProblem& problem, const TSolveRunRequest& request,
                            std::initializer_list<TSearchContext*> contexts)
{
    auto fresh = std::make_unique<TSolveRun>(ModeOf(request));
    fresh->m_counters.SetProgressMoves(request.progressMoves);
    fresh->m_counters.SetProgressPasses(request.progressPasses);
    TSolveRun& run = problem.StartSolveRun(std::move(fresh));
    run.StartScheduler();
    for (TSearchContext* context : contexts)
        if (context != nullptr)
            context->BindRun(&problem);
    // The context attached to the problem's start position (the window's board
    // plays its moves in it) serves the problem too: bound to each new record, it
    // never names one that a later start deletes.
    if (TChessboard* start = problem.GetStartPosition(); start != nullptr && start->m_pSearchContext != nullptr)
        start->m_pSearchContext->BindRun(&problem);
    return run;
}

TDrivenSolveRun::TDrivenSolveRun(TChessProblem& problem, const TSolveRunRequest& request, TSearchContext& context)
    : m_run(StartSolveRecord(problem, request, {&context}))
{
}

TDrivenSolveRun::~TDrivenSolveRun()
{
    m_run.EndDrivenModes();
}
