#include "engine/runner/solve_run_start.h"

#include <memory>

#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

void WriteRequest(TSolveRun& run, const TSolveRunRequest& request)
{
    run.m_pfnSolutionsSoFar = request.callbacks.solutionsSoFar;
    run.m_pfnRefutationsSoFar = request.callbacks.refutationsSoFar;
    run.m_pfnAskHeuristics = request.callbacks.askHeuristics;
    run.m_bMirrorPass = request.bMirrorPass ? 1 : 0;
    run.m_bHasMoveHistory = request.bLaterPosition ? 1 : 0;
    run.m_bDefenceAnalysis = request.bDefenceAnalysis ? 1 : 0;
    run.m_bFirstRefutationMode = request.bFirstRefutationOnly ? 1 : 0;
    run.m_shDefencePlies = request.defencePlies;
    run.m_counters.SetProgressMoves(request.progressMoves);
    run.m_counters.SetProgressPasses(request.progressPasses);
}

} // namespace

TSolveRun& StartSolveRecord(TChessProblem& problem, const TSolveRunRequest& request,
                            std::initializer_list<TSearchContext*> contexts)
{
    auto fresh = std::make_unique<TSolveRun>();
    WriteRequest(*fresh, request);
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
    m_run.m_bHasMoveHistory = 0;
    m_run.m_bDefenceAnalysis = 0;
}
