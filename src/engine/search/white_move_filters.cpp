/*
 * Filters and cuts a white node applies to its moves, plus a bounded store of results in the
 * problem's temporary register. The filters answer with a TMoveTestOutcome, where Keep lets the
 * move go on. The scheduler poll works on the node's move list and may reorder it, while the
 * repetition test and the post-move cuts need the child position already made.
 */
#include "engine/search/white_move_filters.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "board/square_geometry.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/search/post_move_heuristics.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "registers/temporary/aggregated_register.h"

void StoreWithPurge(TChessboard& position, WORD depth, bool bMate)
{
    TChessProblem* problem = position.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = problem != nullptr ? problem->GetTemporaryRegister() : nullptr;
    if (reg == nullptr)
        return;
    const DWORD limit = reg->GetEntryLimit();
    if (reg->GetCount() >= limit) {
        // With a limit of 0 the test above holds even for an empty register, so nothing is purged
        // or stored.
        if (limit == 0)
            return;
        TAggregatedTemporaryChessboardRegister* purge = reg->GetPurgeRegister();
        (purge != nullptr ? purge : reg)->EmptySomeDataWhenRegisterFull(false);
        // The purge may have worked on another register or freed too little, so the count is read
        // again.
        if (reg->GetCount() >= limit)
            return;
    }
    TOneColourMarkerGuard marker(position);
    reg->Insert(depth, position, bMate);
}

// Waits here while paused. `result` is written only when the answer is Return; `index` and `moves`
// change only for a reorder.
TMoveTestOutcome PollSchedulerBeforeWhiteMove(TChessboard& node, int& index, BYTE count, TMove* moves, BYTE& result)
{
    TChessProblem* problem = node.m_pProblem;
    TSearchContext* ctx = node.m_pSearchContext;
    if (problem == nullptr)
        return TMoveTestOutcome::Keep;
    TSchedulerState& state = problem->m_schedulerState;
    const WORD p = node.m_shPliesLeft;
    for (;;) {
        // A scheduler level holds its paused workers here, and aborts them.
        const BYTE pause = ctx != nullptr ? ctx->m_nPause.load() : 0;
        // Tested afresh on each round, so a parked worker still sees an abort.
        if (pause >= 2) {
            result = 0;
            return TMoveTestOutcome::Return;
        }
        if (pause == 1) {
            std::this_thread::sleep_for(ParkedPollInterval(problem, ctx));
            continue;
        }
        const BYTE s = state.m_ucState.load();
        if (s == 0 || !IsAddressedToBranch(state, ctx))
            return TMoveTestOutcome::Keep;
        if (s >= 3) {
            result = 0;
            return TMoveTestOutcome::Return;
        }
        if (s == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const WORD level = state.m_usReorderLevel;
        // With level 7, a node with 4 plies left returns 0, one with 6 returns 1, and one with 7
        // or more goes on to the reorder.
        if (p < level) {
            result = level == p + 1 ? 1 : 0;
            return TMoveTestOutcome::Return;
        }
        // For moves A B C D and index 2, action 1 gives A C B D and any other nonzero action A C D
        // B; index drops to 1, where C now stands.
        if (state.m_ucReorderAction != 0 && index > 0 && index < count) {
            if (state.m_ucReorderAction == 1) {
                std::swap(moves[index - 1], moves[index]);
            } else {
                const TMove moved = moves[index - 1];
                for (int j = index - 1; j + 1 < count; ++j)
                    moves[j] = moves[j + 1];
                moves[count - 1] = moved;
            }
            --index;
            if (ctx != nullptr && p < TSearchContextBlock::kPlies) {
                ctx->m_abMoveCount[p] = count;
                ctx->m_apMoveList[p] = moves;
            }
        }
        // Putting the saved state back ends the request, which the next poll would otherwise carry
        // out again. A stop or abort breaks off the retries.
        while (!RestoreSchedulerState(problem, static_cast<BYTE>(state.m_usSavedState), state.m_shSavedOwnerBranchId)) {
            if (IsStopForBranch(state, ctx) || (ctx != nullptr && ctx->m_nPause.load() >= 2)) {
                result = 0;
                return TMoveTestOutcome::Return;
            }
        }
        return TMoveTestOutcome::Keep;
    }
}

TMoveTestOutcome ApplyKingRecessionFilter(const TChessboard& node, const TMove& move)
{
    if (!(node.m_dwSpecialHeuristics & SH_DONTRECEDEBLACKKING) || node.m_byPassMode != 1)
        return TMoveTestOutcome::Keep;
    // Captures by the king are exempt.
    if (node.m_aBoard[move.from] != WHITE_KING || IsBlackPiece(node.m_aBoard[move.to]))
        return TMoveTestOutcome::Keep;
    const int blackKing = node.BlackKingSquare();
    // Only a growing distance prunes: from 2 to 3 is cut, from 2 to 2 stays.
    if (blackKing < 0 || KingDistance(move.to, blackKing) <= KingDistance(move.from, blackKing))
        return TMoveTestOutcome::Keep;
    return TMoveTestOutcome::Prune;
}

TMoveTestOutcome ApplyRepetitionTest(const TChessboard& node, const TChessboard& child, WORD& resultWord)
{
    const WORD earlier = child.FindEarlierRepetition(node.m_shPliesLeft);
    if (earlier == 0)
        return TMoveTestOutcome::Keep;
    // Raised, never lowered, so the largest value over the node's moves survives.
    resultWord = std::max(resultWord, earlier);
    return TMoveTestOutcome::Repetition;
}

// The pass mode is read from the parent, the heuristic bits from the child.
TMoveTestOutcome ApplyPostMoveCuts(const TChessboard& node, TChessboard& child, DWORD* pReason)
{
    if (node.m_byPassMode != 1 || !(child.m_dwSpecialHeuristics & kPostMoveHeuristics))
        return TMoveTestOutcome::Keep;
    return child.ApplyPostMoveHeuristics(node, pReason) ? TMoveTestOutcome::Prune : TMoveTestOutcome::Keep;
}
