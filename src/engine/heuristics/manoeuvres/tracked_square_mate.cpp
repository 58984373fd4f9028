/*
 * Searches for a mate by mutual recursion under a budget that moves can raise or lower.
 * SearchTrackedMate first asks the cheaper proofs (mate in one, the register, the quicker-mate
 * probes), then plays White's moves and works out a child budget for each. DoAllRepliesLose plays
 * Black's answers, follows the tracked man through them and calls back with two plies less. Since
 * an extension can make the budget grow along a line, the plies left and the free slots bound the
 * depth as well. The pass test borrows slots that the current line occupies and restores them
 * before it returns.
 */
#include "engine/heuristics/manoeuvres/tracked_square_mate.h"

#include <algorithm>

#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

namespace {

constexpr WORD kPromotionExtension = 6;
constexpr WORD kCapturablePenalty = 4;
// Two plies go for the move and its reply, so 3 leaves a budget of 1, where a mate in one is the
// last thing tested.
constexpr WORD kLeastChildBudget = 3;
constexpr BYTE kNoSquare = 0xFF;
// Positions between a descendant and its ancestor that the pass test puts back.
constexpr int kMaxChainPositions = 8;

// The temporary register knows a mate for the position within its plies left.
bool IsMateKnownToRegister(TChessboard& p)
{
    const TSearchContext& ctx = *p.m_pSearchContext;
    TAggregatedTemporaryChessboardRegister* reg = p.m_pProblem != nullptr ? p.m_pProblem->GetTemporaryRegister() : nullptr;
    const bool bDeepening = ctx.m_quickerMateState.QuickerMateExtraGainInForce();
    // Asked only in searches begun with more than 9 plies and, unless the extra gain is in force,
    // with at least 3 plies left.
    if (reg == nullptr || p.m_shPliesAtStart <= 9 || (p.m_shPliesLeft < 3 && !bDeepening) || !AgreesWithRegisterKey(p))
        return false;
    TOneColourMarkerGuard marker(p);
    // The guard lives until the return and so covers the lookup. Any answer other than 1 leaves
    // the question to the search.
    return reg->Find(p.m_shPliesLeft, p, p.m_dwSpecialHeuristics, p.m_dwHeurParams) == 1;
}

// Only the deepest probe that fits is asked: a budget of 13 gets the depth 9 probe, 8 the depth 7
// one, and below 5 there is none.
bool HasQuickerMateForBudget(TChessboard& p, WORD budget)
{
    if (budget >= 9)
        return LookForQuickerMateDepth9(p);
    if (budget >= 7)
        return LookForQuickerMateDepth7(p);
    if (budget >= 5)
        return LookForQuickerMateDepth5(p);
    return false;
}

// The plies the white move just made on `after` earns.
template <bool CaptureRuleOnly>
WORD ExtensionOfMove(const TChessboard& p, TChessboard& after, const TMove& move, WORD budget)
{
    // p arose from Black's last move, so the parent shows what stood on that move's target square
    // before it.
    const TChessboard* parent = p.m_pParent;
    const TMove& blackMove = p.m_LastMove;
    if (!CaptureRuleOnly && move.Promotion() == TYPE_QUEEN) {
        if (IsWhiteManLost(after, move.to) || parent == nullptr)
            return 0;
        // A safe queening earns the plies if Black's last move took nothing or just a pawn. If
        // Black has just taken a piece, there is no extension.
        const BYTE taken = parent->m_aBoard[blackMove.to];
        return taken == PIECE_EMPTY || PieceType(taken) == TYPE_PAWN ? kPromotionExtension : 0;
    }
    // White takes on the very square where Black has just promoted, and the budget must still be
    // below the plies left for an extension to be of use.
    const bool bTakesPromoted = blackMove.Promotion() != 0 && budget < p.m_shPliesLeft && move.to == blackMove.to;
    if (!bTakesPromoted || IsWhiteManLost(after, move.to))
        return 0;
    if (CaptureRuleOnly)
        return kPromotionExtension;
    if (budget < 7 || parent == nullptr || parent->m_chBlackKingChecker != NO_CHECKER)
        return 0;
    // The parent's last move is White's, made before Black promoted. If it was not a queening, the
    // pass test decides: had Black passed instead of promoting, White would have mated shortly.
    // That test runs last because it is a search of its own.
    const bool bAfterWhiteQueening = parent->m_LastMove.Promotion() == TYPE_QUEEN;
    return bAfterWhiteQueening || IsShortMateAfterBlackPassInAncestor(after, *parent) == 1 ? kPromotionExtension : 0;
}

template <bool CaptureRuleOnly>
bool SearchTrackedMate(TChessboard& p, WORD budget, BYTE tracked, BYTE goal);

// Black's replies to the white move made on `after` all lose within the child
// budget: 1 yes, 0 no, -1 stalemate or a list the ordering rejected (the
// move neither succeeds nor fails the search).
template <bool CaptureRuleOnly>
int DoAllRepliesLose(TChessboard& after, const TMove& move, WORD budget, WORD childBudget, BYTE tracked, BYTE goal)
{
    if (!HasChildSlot(after))
        return 0;
    TMove replies[kMaxMoves + 1];
    int count = GenerateBlackReplies(after, replies);
    if (budget >= 5) {
        count = SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Reduced>(after, count, replies);
        if (count < 0)
            return -1;
    }
    const bool bInCheck = after.m_chBlackKingChecker != NO_CHECKER;
    if (count == 0)
        return bInCheck ? 1 : -1;
    const TReplyWalkOutcome outcome = ForEachBlackReply(after, replies, count, [&](TChessboard& reply, TMove& r) {
        // With a child budget of 7 or more, a doubtful mate counts as a reply that holds.
        if (childBudget > 6 && verdict::RaisesDoubt(IsMateDoubtful(reply)))
            return false;
        // Tracking ends when White's move lands on the tracked square. Otherwise the square moves
        // with the man: tracked 52 and a reply from 52 to 44 give 44, and with goal 44 the reply
        // is answered without a search.
        BYTE next = tracked;
        if (!IsSquare(tracked) || move.to == tracked)
            next = kNoSquare;
        else if (r.from == tracked)
            next = r.to;
        if (IsSquare(goal) && next == goal)
            return true;
        return SearchTrackedMate<CaptureRuleOnly>(reply, static_cast<WORD>(childBudget - 2), next, goal);
    });
    if (!IsUnrefuted(outcome))
        return 0;
    // If the walk was unrefuted but no reply was answered, check makes it mate and no check makes
    // it stalemate.
    return outcome == TReplyWalkOutcome::Answered || bInCheck ? 1 : -1;
}

template <bool CaptureRuleOnly>
bool SearchTrackedMate(TChessboard& p, WORD budget, BYTE tracked, BYTE goal)
{
    if (!HasChildSlot(p) || IsSubSearchCalledOff(p))
        return false;
    if (IsMateInOne(p))
        return true;
    // The budget may have been extended beyond the plies left, so both are tested.
    if (budget <= 1 || p.m_shPliesLeft <= 1)
        return false;
    if (IsMateKnownToRegister(p) || HasQuickerMateForBudget(p, budget))
        return true;
    TMove moves[kMaxMoves];
    BYTE count = GenerateAllWhiteMovesInOrder(p, moves);
    if (budget >= 7)
        count = PreScoreAndSortWhiteMoves(p, count, moves);
    for (BYTE i = 0; i < count; ++i) {
        // Asked again before each move, since the subtree of the previous one may have taken long.
        if (IsSubSearchCalledOff(p))
            return false;
        TChessboard* after = PrepareChildSlot(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        // Kept as a signed int because the penalty can go below zero: 3 - 4 is -1, which would
        // wrap to a huge WORD. The floor then makes it 3. A budget of 9 with a capturable man
        // gives 5, and 3 after the reply.
        int child = budget + ExtensionOfMove<CaptureRuleOnly>(p, *after, moves[i], budget);
        if (IsLastMovedPieceCapturable(*after))
            child -= kCapturablePenalty;
        const WORD childBudget = static_cast<WORD>(std::max<int>(child, kLeastChildBudget));
        // Compared with 1 because -1 would also count as true; both 0 and -1 lead on to the next
        // move.
        if (DoAllRepliesLose<CaptureRuleOnly>(*after, moves[i], budget, childBudget, tracked, goal) == 1)
            return true;
    }
    return false;
}

} // namespace

bool IsMateWithTrackedSquare(TChessboard& position, WORD budget, BYTE tracked, BYTE goal)
{
    return SearchTrackedMate<false>(position, budget, tracked, goal);
}

bool IsMateWithTrackedSquareCaptureRule(TChessboard& position, WORD budget, BYTE tracked, BYTE goal)
{
    return SearchTrackedMate<true>(position, budget, tracked, goal);
}

BYTE IsShortMateAfterBlackPassInAncestor(TChessboard& descendant, const TChessboard& ancestor)
{
    if (ancestor.m_chBlackKingChecker != NO_CHECKER || !HasChildSlot(ancestor))
        return 0;
    // The pass is made in the ancestor's child slot, where the line down to
    // the descendant lives: its positions are kept aside and put back. A
    // position of the line the context does not hold is no slot the pass can
    // overwrite.
    TChessboard* chain[kMaxChainPositions];
    int length = 0;
    int walked = 0;
    for (const TChessboard* node = &descendant; node != &ancestor; node = node->m_pParent) {
        // Gives up before anything is overwritten if the ancestor is not on the parent chain or
        // more than eight positions lie between.
        if (node == nullptr || walked == kMaxChainPositions)
            return 0;
        ++walked;
        TChessboard* slot = node == &descendant ? &descendant : ancestor.m_pSearchContext->WritableNode(node);
        if (slot != nullptr)
            chain[length++] = slot;
    }
    TChessboard saved[kMaxChainPositions];
    for (int i = 0; i < length; ++i)
        saved[i] = *chain[i];
    BYTE answer = 0;
    // From here to the restoring loop there must be no early return, or the line above the caller
    // would keep the pass test's positions.
    TChessboard* pass = MakeBlackPassOnChildCopy(ancestor);
    if (pass != nullptr) {
        if (IsMateInOne(*pass)) {
            answer = 1;
        } else if (pass->m_shPliesLeft > 1) {
            bool bMate = false;
            if (pass->m_shPliesLeft > 3 && HasChildSlot(*pass)) {
                // The mate in two is asked on a copy cut to three plies. It stands for the pass
                // position itself, so its parent is the ancestor.
                TChessboard* cut = PrepareChildSlot(*pass);
                cut->m_shPliesLeft = 3;
                cut->m_pParent = &ancestor;
                bMate = IsMateInTwo(*cut);
            } else {
                bMate = IsMateInTwo(*pass);
            }
            // The mate in three is tried on the uncut pass position, and only if the mate in two
            // failed.
            answer = bMate || IsMateInThreeHeuristic(*pass) ? 1 : 0;
        }
    }
    // Runs even if no pass could be made. The caller still uses the descendant and the positions
    // above it, so each goes back to its own slot.
    for (int i = 0; i < length; ++i)
        *chain[i] = saved[i];
    return answer;
}
