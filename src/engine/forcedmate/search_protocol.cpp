// The procedures every FindForcedMate root and non-template node follows.
#include "engine/forcedmate/search_protocol.h"

#include <algorithm>

#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/node_predicates.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/forcedmate/branch_ids.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_move_filters.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_log.h"
#include "problems/chess_problem.h"

using enum TSearchResult;

namespace {

int CountWhitePieces(const TChessboard& p) { return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights; }
int CountBlackPieces(const TChessboard& p) { return p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights; }

bool IsFallbackDue(const TChessboard& node, const TMove& candidate, TChessboard& afterCandidate, TChessboard& reply)
{
    if (reply.m_shPliesLeft <= 1)
        return false;
    const bool bQueenWon = node.m_aBoard[candidate.to] == BLACK_QUEEN && afterCandidate.m_nBlackQueens == 0;
    if (!bQueenWon && !LastMoveCapturedBlackOfficerAndRestBoxedIn(afterCandidate))
        return false;
    if (reply.m_nWhiteQueens + reply.m_nWhiteRooks == 0)
        return false;
    if (CountWhitePieces(reply) + (KingsDistance(reply) <= 3 ? 1 : 0) < 3)
        return false;
    const int black = CountBlackPieces(reply);
    return black == 0 || (black == 1 && !HasMobileBlackOfficer(reply));
}

template <bool bLog>
TFallbackOutcome FindsMate(TChessboard& reply)
{
    reply.m_dwHeurParams = ComputeHeurParams(reply);
    TSearchResult result = SEARCH_NO_MATE;
    if constexpr (bLog)
        result = FindWhiteMateWithLog(reply, true);
    else
        result = FindWhiteMate(reply, true);
    if (IsMateResult(result))
        return TFallbackOutcome::Mates;
    return IsInterruptedResult(result) ? TFallbackOutcome::Interrupted : TFallbackOutcome::Fails;
}

TSchedulerPollPolicy FFMPollPolicy(TFFMRepublish republish)
{
    return {.userPauseStepMs = kFFMPausePollMs,
            .bServeReorderWhilePaused = true,
            .bRepublishOnEveryReorder = republish == TFFMRepublish::OnEveryReorder};
}

} // namespace

TFFMPoll PollBeforeFFMCandidate(TChessboard& node, TMove* list, BYTE count, int& index, TFFMRepublish republish)
{
    TSearchResult result = SEARCH_NO_MATE;
    if (PollSchedulerBeforeWhiteMove(node, index, count, list, result, FFMPollPolicy(republish)) == TMoveTestOutcome::Keep)
        return TFFMPoll::Go;
    return result == SEARCH_INTERRUPTED ? TFFMPoll::EndInterrupted : TFFMPoll::EndWithNo;
}

TFFMPoll ResumeAfterInterruptedFFMCandidate(TChessboard& node, BYTE count, int i)
{
    // A forced-mate 0 proves nothing and stores nothing: a candidate counted
    // as failed costs the node at most its mate, never a key (the closing
    // pass decides).
    if (IsReorderGivenUpAtNode(node)) {
        if (i + 1 == count)
            DropReorderGivenUpAtNode(node);
        return TFFMPoll::Go;
    }
    // Given up for a request above the node: the thread gives up every search
    // below that level until the node there serves it, so this node has no
    // verdict (its next poll would answer the same; after the last candidate
    // none follows).
    if (IsBelowAbandonedReorder(node))
        return TFFMPoll::EndInterrupted;
    // Cut short by a stop (or the thread is to stop now): the node ends with 0
    // as its next poll would, and after the last candidate writes no
    // "candidates exhausted" verdict for a candidate no reply refuted.
    if (IsThreadStopped(node))
        return TFFMPoll::EndWithNo;
    // Cut short by a search given up with no request left on record (one
    // served inside it): the candidate counts as failed and is not searched
    // again; the loop steps on, and no poll follows the last candidate.
    return TFFMPoll::Go;
}

bool IsReorderGivenUpBelow(const TChessboard& node)
{
    const TSearchContext* ctx = node.m_pSearchContext;
    return ctx != nullptr && ctx->m_abandonedReorder.IsSet() && ctx->m_abandonedReorder.Level() < node.m_shPliesLeft;
}

bool IsReorderGivenUpAtNode(const TChessboard& node)
{
    const TSearchContext* ctx = node.m_pSearchContext;
    return ctx != nullptr && ctx->m_abandonedReorder.IsSet() && ctx->m_abandonedReorder.Level() == node.m_shPliesLeft;
}

bool TakeReplyGivenUpBelow(TChessboard& node)
{
    TSearchContext* ctx = node.m_pSearchContext;
    if (ctx == nullptr || ctx->m_stopUnwinding.IsSet() || !IsReorderGivenUpBelow(node))
        return false;
    const TSchedulerRequest given = ctx->m_abandonedReorder.Request();
    ctx->m_abandonedReorder.Forget();
    // Ended as a served request is, whoever it names: one for a worker below
    // (the withdrawal after the reply leaves it) would have every later
    // search of the replies give up again, round after round.
    if (node.m_pProblem != nullptr)
        (void)EndServedReorder(node.m_pProblem->Run().m_schedulerState, given, BranchOf(ctx), true,
                               [ctx] { return ctx->m_pause.IsAborted(); });
    return true;
}

void EndRequestBelowOfAnsweredReply(TChessboard& node) { (void)TakeReplyGivenUpBelow(node); }

void DropReorderGivenUpAtNode(TChessboard& node)
{
    if (IsReorderGivenUpAtNode(node))
        node.m_pSearchContext->m_abandonedReorder.Forget();
}

void WithdrawReorderBelow(const TChessboard& node)
{
    if (node.m_pProblem == nullptr)
        return;
    TSchedulerState& state = node.m_pProblem->Run().m_schedulerState;
    if (state.State() != SCHEDULER_REORDER)
        return;
    const TSchedulerRequest request = state.Read();
    const bool bAddressed = request.owner == kAllBranches || request.owner == BranchOf(node.m_pSearchContext) ||
                            IsBranchIdInChildRange(node, request.owner);
    if (request.state == SCHEDULER_REORDER && bAddressed && request.level < node.m_shPliesLeft)
        state.EndReorder(request, true);
}

bool IsFFMLineRepetition(const TChessboard& position)
{
    const WORD startPlies = position.m_pProblem != nullptr ? position.m_pProblem->m_shStartPlies : position.m_shPliesAtStart;
    return FirstEarlierRepetitionPlies(position, startPlies) != 0;
}

TSearchResult StoreFFMMate(TChessboard& node, WORD bound, WORD creditedPlies)
{
    const TSearchContext* context = node.m_pSearchContext;
    TChessProblem* problem = node.m_pProblem;
    if (context == nullptr || problem == nullptr || node.m_shPliesAtStart < 10)
        return SEARCH_MATE;
    const TSchedulerState& state = problem->Run().m_schedulerState;
    if ((state.State() >= SCHEDULER_REORDER && IsAddressedToBranch(state, context)) || context->m_pause.IsAborted() ||
        context->m_nesting.StoresRefused() || !AgreesWithRegisterKey(node))
        return SEARCH_MATE;
    WORD depth = node.m_shPliesLeft < bound ? node.m_shPliesLeft : bound;
    const WORD allowance = context->m_quickerMateState.QuickerMateAdditionalTaken() != 0
                               ? static_cast<WORD>(2 * context->m_quickerMateState.QuickerMateExtraGain())
                               : WORD{0};
    depth = static_cast<WORD>(depth + std::max(allowance, creditedPlies));
    StoreWithPurge(node, depth, true);
    return SEARCH_MATE;
}

TFallbackOutcome TryStandardSearchFallback(const TChessboard& node, const TMove& candidate, TChessboard& afterCandidate,
                                           TChessboard& reply, bool bLog)
{
    return bLog ? TryStandardSearchFallback<true>(node, candidate, afterCandidate, reply)
                : TryStandardSearchFallback<false>(node, candidate, afterCandidate, reply);
}

template <bool bLog>
TFallbackOutcome TryStandardSearchFallback(const TChessboard& node, const TMove& candidate, TChessboard& afterCandidate,
                                           TChessboard& reply)
{
    if (!IsFallbackDue(node, candidate, afterCandidate, reply))
        return TFallbackOutcome::Fails;
    reply.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_FINDFORCEDMATE);
    if (reply.m_nWhiteQueens + reply.m_nWhiteRooks > 1 && node.m_shPliesLeft > 13)
        reply.m_dwSpecialHeuristics |= SH_SKIPWORSTWHITEMOVES;
    const TFallbackOutcome first = FindsMate<bLog>(reply);
    if (first != TFallbackOutcome::Fails)
        return first;
    constexpr DWORD kKingHeuristics = SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED;
    if ((reply.m_dwSpecialHeuristics & kKingHeuristics) == 0)
        return TFallbackOutcome::Fails;
    reply.m_dwSpecialHeuristics = (reply.m_dwSpecialHeuristics & ~kKingHeuristics) | SH_SAVEQUEENROOK | SH_DONTLETPROMOTEDFIGUREMOVE;
    BYTE entry = NO_SQUARE;
    for (int s = 0; s < 64 && CountBlackPieces(reply) > 0; ++s)
        // By type, not by "byte >= 0x84": a marked black pawn (0xA2) is no officer.
        if (IsBlackPiece(reply.m_aBoard[s]) && PieceType(reply.m_aBoard[s]) >= TYPE_BISHOP) {
            entry = AddBlockingFigureSquare(reply, s);
            break;
        }
    const TFallbackOutcome second = FindsMate<bLog>(reply);
    if (entry != NO_SQUARE)
        RemoveBlockingFigureEntry(reply, entry, nullptr);
    return second;
}

template TFallbackOutcome TryStandardSearchFallback<false>(const TChessboard&, const TMove&, TChessboard&, TChessboard&);
template TFallbackOutcome TryStandardSearchFallback<true>(const TChessboard&, const TMove&, TChessboard&, TChessboard&);
