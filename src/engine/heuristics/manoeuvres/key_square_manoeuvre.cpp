/*
 * Looks for a white move that wins at once, by a strong check or by leaving Black only replies
 * that allow a quick mate, or that keeps such a win against the replies played. SearchManoeuvre
 * tries each move on the next node; if it does not win at once, DoRepliesFail plays Black's
 * answers and calls back with one white move less. One working white move proves a node, one
 * holding reply drops the move. A called-off search also returns false, so false means not proved.
 */
#include "engine/heuristics/manoeuvres/key_square_manoeuvre.h"

#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/manoeuvres/key_square_lines.h"
#include "engine/heuristics/predicates/black_reply_scoring.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

bool IsKeySquareSearchCalledOff(const TChessboard& board)
{
    const TSearchContext* context = board.m_pSearchContext;
    if (context == nullptr || context->m_preEvaluationState.KeySquare() < 0)
        return true;
    const TChessProblem* problem = board.m_pProblem;
    return problem != nullptr && problem->Run().m_schedulerState.State() != SCHEDULER_NORMAL &&
           IsAddressedToBranch(problem->Run().m_schedulerState, context);
}

// Declared ahead because the two functions call each other. bWatched picks the reply scorer and
// the refutation test, and goes down the line unchanged.
template <bool bWatched>
bool SearchManoeuvre(TChessboard& board, int depth);

// Every black reply of B passes: no refutation, and White goes on winning.
template <bool bWatched>
bool DoRepliesFail(TChessboard& after, int depth, bool& bAnswered)
{
    TMove replies[kMaxMoves + 1];
    int count = GenerateBlackReplies(after, replies);
    if (depth > 2) {
        const BYTE sorted = bWatched ? ScoreAndSortBlackRepliesWatched(after, static_cast<BYTE>(count), replies)
                                     : ScoreAndSortBlackReplies(after, static_cast<BYTE>(count), replies);
        // 255 is a verdict, not a count: the white move is dropped before any reply is played.
        if (sorted == 255)
            return true;
        count = sorted;
    }
    return !IsUnrefuted(ForEachBlackReply(after, replies, count, [&](TChessboard& r) {
        bAnswered = true;
        // At depth 2 the list was not scored above, so the refutation test is made here on each
        // reply played.
        if (depth <= 2 && (bWatched ? DoesBlackReplyRefuteWatched(r) : DoesBlackReplyRefute(r)))
            return false;
        return SearchManoeuvre<bWatched>(r, depth - 1);
    }));
}

template <bool bWatched>
bool SearchManoeuvre(TChessboard& board, int depth)
{
    if (IsKeySquareSearchCalledOff(board))
        return false;
    TMove moves[kMaxMoves];
    BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    if (depth > 3)
        count = OrderWhiteMovesByCheck(board, moves, count);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        if (IsStrongCheck(*after) || DoAllBlackRepliesAllowQuickMate(*after))
            return true;
        // With one white move left, nothing but an immediate win counts.
        if (depth < 2)
            continue;
        bool bAnswered = false;
        if (DoRepliesFail<bWatched>(*after, depth, bAnswered))
            continue;
        // If no reply was played, check means mate and the move wins; without check it is
        // stalemate, and the next move is tried.
        if (bAnswered || after->m_chBlackKingChecker != NO_CHECKER)
            return true;
    }
    return false;
}

} // namespace

bool SearchKeySquareManoeuvre(TChessboard& board, int depth) { return SearchManoeuvre<false>(board, depth); }

bool SearchKeySquareManoeuvreWatched(TChessboard& board, int depth) { return SearchManoeuvre<true>(board, depth); }
