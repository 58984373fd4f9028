// Refutation reports of the defence analysis's root ordering (declared in
// refutation_reports.h).
#include "engine/ordering/black_replies/refutation_reports.h"

#include "problems/chess_problem.h"

namespace ordering {

void ReportRefutation(const TChessboard& node, const TMove& reply)
{
    if (node.m_byPassMode != 2 && node.m_dwSpecialHeuristics != 0)
        return;
    TChessProblem* problem = node.m_pProblem;
    if (problem == nullptr)
        return;
    problem->ReportRefutation(node, reply);
}

} // namespace ordering
