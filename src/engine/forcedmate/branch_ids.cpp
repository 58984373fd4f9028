// Branch ids of the workers of a multithreading level (members declared in
// board/chessboard.h): they read the position's search context and problem.
#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "engine/forcedmate/branch_ids.h"

namespace {
// Thread count saved in the problem's multithreaded start position, or 0.
unsigned SavedThreadCount(const TChessProblem* problem)
{
    if (problem == nullptr || problem->m_byThreads <= 1 || problem->m_pStartPosition == nullptr)
        return 0;
    return problem->GetSavedThreadCount();
}
} // namespace

int GetFirstChildBranchId(const TChessboard& board)
{
    // Plies played so far, halved: 9 at the start and 5 left give k = 2.
    const int k = (static_cast<int>(board.m_shPliesAtStart) - static_cast<int>(board.m_shPliesLeft)) / 2;
    const int cap = board.m_pSearchContext ? board.m_pSearchContext->m_levelWorker.ThreadCap() : 1;
    const int id = board.m_pSearchContext ? board.m_pSearchContext->m_placement.BranchId() : 0;
    const int t = static_cast<int>(SavedThreadCount(board.m_pProblem));
    // A saved count replaces the cap only when it lies strictly between 1 and the cap.
    const int b = (t > 1 && t < cap) ? t : cap;
    int c = cap;
    int d = 0;
    // With cap = b = 4 and k = 1, branch 0 gets 4 and branch 3 gets 16. With k = 2 the loop sets d
    // = 4 and c = 20, so branch 4 gets 20 and branch 5 gets 24, clear of the ids of the level
    // above.
    for (int i = 1; i < k; ++i) {
        d = c;
        c = c * (b + 1);
    }
    return c + (id - d) * b;
}

bool IsBranchIdInChildRange(const TChessboard& board, std::int16_t branchId)
{
    const int k = (static_cast<int>(board.m_shPliesAtStart) - static_cast<int>(board.m_shPliesLeft)) / 2;
    const int levels = board.m_pProblem ? board.m_pProblem->m_byMultithreadingLevels.load(std::memory_order_relaxed) : 0;
    // Without a problem the level count is 0, so no id is accepted.
    if (k >= levels)
        return false;
    const auto f = static_cast<std::int16_t>(GetFirstChildBranchId(board));
    const auto t = static_cast<std::int16_t>(SavedThreadCount(board.m_pProblem));
    return f <= branchId && branchId <= static_cast<std::int16_t>(f + t);
}
