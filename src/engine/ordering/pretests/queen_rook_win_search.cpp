// Can White, who has a queen, win the black rook (or mate) within a few moves?
// Deepened one level at a time so that the shortest line is found, and its
// first move is left in the search context for the evaluation pass.
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "engine/ordering/shared/rook_win_search.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/heuristics/manoeuvres/key_square_lines.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// A pause or stop addressed to this thread ends the search at once: the search
// is an estimate and must not hold the thread.
bool IsQueenWinSearchCalledOff(const TChessboard& p)
{
    if (p.m_pProblem == nullptr)
        return false;
    const TSchedulerState& state = p.m_pProblem->Run().m_schedulerState;
    const auto request = state.State();
    return (request == SCHEDULER_PAUSE || request >= SCHEDULER_STOP) && IsAddressedToBranch(state, p.m_pSearchContext);
}

} // namespace

bool CanQueenWinBlackRook(TChessboard& board, WORD depth)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TMove winning;
    if (!FindWhiteMoveWinningBlackRook(board, depth, winning))
        return false;
    if (depth > 1)
        board.m_pSearchContext->m_preEvaluationState.RecordQueenWinOfRook(winning);
    return true;
}

WORD FindQueenWinOfBlackRook(TChessboard& board, TMove& firstMove, WORD maxDepth)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    for (WORD d = 1; d <= maxDepth; ++d) {
        // A win at depth 1 plays no move: the slot must not hand on an older line's move.
        board.m_pSearchContext->m_preEvaluationState.RecordQueenWinOfRook(TMove{});
        if (CanQueenWinBlackRook(board, d)) {
            firstMove = board.m_pSearchContext->m_preEvaluationState.QueenWinOfRook();
            return d;
        }
        if (IsQueenWinSearchCalledOff(board))
            return 0;
    }
    return 0;
}
