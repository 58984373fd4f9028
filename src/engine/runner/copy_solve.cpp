// The check-only solve of a problem's private copy: the copy gets a search
// context for as long as it is solved.
#include "engine/runner/copy_solve.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "engine/runner/solve_settings.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "engine/search/node_hooks.h"
#include "engine/search/heuristic_parameters_state_access.h"

DWORD SolveCopyAndGetHeuristics(const TChessProblem& problem, TSearchContext* context)
{
    try {
        TChessProblem copy(problem);
        TChessboard* start = copy.GetStartPosition();
        const TChessboard* source = problem.GetStartPosition();
        const TSearchContextLease lease(*start, source != nullptr ? source->m_pSearchContext : nullptr);
        SetDepthAndValidateStart(*start, start->m_shPliesAtStart, false, nullptr);
        TMoveVector solutions;
        // A check-only run: it ends once the first moves are prepared and the heuristics chosen.
        (void)SolveProblem(start, start->m_shPliesAtStart, solutions, {.bCheckOnly = true, .bFinalNotice = true, .nStartPass = 1});
        const DWORD mask = start->m_dwSpecialHeuristics;
        const TSearchContext* solved = start->m_pSearchContext;
        if (context != nullptr && solved != nullptr && (mask & SH_KEYWHITEFIGURE) && context->m_heuristicParams.m_sqKeyFigure == 255) {
            SetKeyFigureSquare(context->m_heuristicParams, solved->m_heuristicParams.m_sqKeyFigure);
            SetKeyFigurePinnedSquare(context->m_heuristicParams, solved->m_heuristicParams.m_sqKeyFigurePinnedSquare);
            SetKeyFigureCurrentSquare(context->m_heuristicParams, solved->m_heuristicParams.m_sqKeyFigureCurrent);
        }
        return mask;
    } catch (...) {
        return 0;
    }
}
