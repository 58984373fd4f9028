// Black's reply ordering: survey the position, judge every reply on the next
// ply, sort the most stubborn defences first and trim the illegal ones, or
// decide the whole node at once.
#include "engine/ordering/black_replies/black_reply_ordering.h"

#include <atomic>
#include <vector>

#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/black_replies/non_verifying_members.h"
#include "engine/ordering/black_replies/reply_classification.h"
#include "engine/ordering/black_replies/tail_pass.h"
#include "engine/search/search_context.h"
#include "platform/invariant_check.h"

namespace {

// Restores the context's ordering-active flag on every way out of a call.
class TOrderingActiveGuard {
public:
    explicit TOrderingActiveGuard(TChessboard& position) : m_pContext(position.m_pSearchContext)
    {
        m_byOld = m_pContext->m_nesting.EnterReplyOrdering(&position);
    }
    ~TOrderingActiveGuard() { m_pContext->m_nesting.RestoreReplyOrdering(m_byOld); }
    TOrderingActiveGuard(const TOrderingActiveGuard&) = delete;
    TOrderingActiveGuard& operator=(const TOrderingActiveGuard&) = delete;

private:
    TSearchContext* m_pContext;
    BYTE m_byOld = 0;
};

// The number of entries before the dropped ones at the tail.
int TrimDroppedReplies(int count, const TMove* moves)
{
    int kept = count;
    while (kept > 0 && moves[kept - 1].key == ordering::kDroppedKey)
        --kept;
    return kept;
}

// One cycle's reply loop: every reply prepared and, when it passes, classified
// and keyed. The call's result when a reply decides the node.
template <class Member>
bool KeyRepliesOfCycle(TChessboard& position, ordering::TOrderingCall& call, int count, TMove* moves, int& result)
{
    for (call.replyIndex = 0; call.replyIndex < count; ++call.replyIndex) {
        switch (ordering::PrepareReply<Member>(position, call, moves, result)) {
        case ordering::TReplyStep::End: return true;
        case ordering::TReplyStep::Done: continue;
        case ordering::TReplyStep::Judge: break;
        }
        if (ordering::ClassifyReply<Member>(position, call, moves, result) == ordering::TReplyStep::End)
            return true;
    }
    return false;
}

std::atomic<ordering::TOrderingCallObserver> g_callObserver{nullptr};

template <bool Verify, bool Log, int Extent>
int OrderRepliesByCycles(TChessboard& board, int count, TMove* moves)
{
    // The verdict hands the deadlines of this node's marked replies to the
    // make-move that plays them after the ordering; an earlier node of the
    // ply left its own behind.
    board.m_pSearchContext->m_saveQueenRookHandOffs.Open(&board);
    // The full mask comes back after the ordering-active flag (the guards end in reverse order).
    const ordering::TFindForcedMateNarrowing narrowing(board, !Verify);
    TOrderingActiveGuard activeGuard(board);
    using Member = ordering::TMemberKind<Verify, Log, Extent>;
    ordering::TOrderingCall call;
    call.fullMask = narrowing.FullMask();
    call.fullParams = narrowing.FullParams();
    ordering::SurveyCall<Member>(board, call);
    for (;;) {
        ordering::SurveyCycle<Member>(board, call);
        int result = 0;
        if (KeyRepliesOfCycle<Member>(board, call, count, moves, result))
            return result;
        switch (ordering::FinishCycle<Member>(board, call, count, moves)) {
        case ordering::TCycleEnd::Repetition: return -3;
        case ordering::TCycleEnd::SecondCycle: continue;
        case ordering::TCycleEnd::Trim: break;
        }
        const int kept = TrimDroppedReplies(count, moves);
        // The full verifying members look deeper at the kept replies.
        if constexpr (Verify && Extent != ordering::Reduced)
            return ordering::RunTailPass<Log, Extent == ordering::ReportRefutations>(board, call, kept, moves);
        return kept;
    }
}

} // namespace

void ordering::SetOrderingCallObserver(TOrderingCallObserver observer) { g_callObserver.store(observer); }

template <bool Verify, bool Log, int Extent>
    requires ordering::CompiledForm<Verify, Log, Extent>
int SortBlackMoves(TChessboard& board, int count, TMove* moves)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && !board.IsWhiteToMove());
    TQ_CHECK(count <= kMaxMoves);
    if (count <= 0)
        return 0;
    const ordering::TOrderingCallObserver observer = g_callObserver.load(std::memory_order_relaxed);
    if (observer == nullptr)
        return OrderRepliesByCycles<Verify, Log, Extent>(board, count, moves);
    const TChessboard before = board;
    const std::vector<TMove> handedOver(moves, moves + count);
    const int result = OrderRepliesByCycles<Verify, Log, Extent>(board, count, moves);
    observer(board, before, count, handedOver.data(), result, moves);
    return result;
}

#define ORDERING_INSTANTIATE_COMPILED_FORM(V, L, E)                                                                  \
    template int SortBlackMoves<ordering::V, ordering::L, ordering::E>(TChessboard&, int, TMove*);
ORDERING_FOR_EACH_COMPILED_FORM(ORDERING_INSTANTIATE_COMPILED_FORM)
#undef ORDERING_INSTANTIATE_COMPILED_FORM

