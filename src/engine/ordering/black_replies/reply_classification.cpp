// Runs the classification sections of a judged reply in their order and
// writes its order key, unless a section ended the reply or the call.
#include "engine/ordering/black_replies/reply_classification.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"

namespace ordering {
namespace {

void ClearSectionMarks(TOrderingCall& call)
{
    call.capturedClass = 0;
    call.bDiscoveredCheck = false;
    call.unblockAdjustment = 0;
    call.bKingCentreMark = false;
}

} // namespace

int ReplyManClassWithPromotingFlag(const TChessboard& position, BYTE man, bool bPromotingPawn)
{
    const int type = PieceType(man);
    if (bPromotingPawn && (type == TYPE_BISHOP || type == TYPE_KNIGHT))
        return 2;
    return ManClass(position, man);
}

// Runs the sections in their order while each says go on; the flow of the
// last one run.
template <class Member, TSectionFlow (*... Sections)(TChessboard&, TOrderingCall&, TMove*, int&)>
TSectionFlow RunSectionsInOrder(TChessboard& position, TOrderingCall& call, TMove* moves, int& result)
{
    TSectionFlow flow = TSectionFlow::Next;
    (void)((flow = Sections(position, call, moves, result), flow == TSectionFlow::Next) && ...);
    return flow;
}

template <class Member>
TReplyStep ClassifyReply(TChessboard& position, TOrderingCall& call, TMove* moves, int& result)
{
    ClearSectionMarks(call);
    const TSectionFlow flow =
        RunSectionsInOrder<Member, RunThreatSteps<Member>, RunHeuristicSteps<Member>, RunCaptureSteps<Member>,
                           RunKingReplySteps<Member>, RunManReplySteps<Member>, RunQueenAttackSteps<Member>,
                           RunAfterReplySteps<Member>, RunForcingLineSteps<Member>>(position, call, moves, result);
    switch (flow) {
    case TSectionFlow::Next:
    case TSectionFlow::WriteKey: break;
    case TSectionFlow::Done: return TReplyStep::Done;
    case TSectionFlow::End: return TReplyStep::End;
    }
    moves[call.replyIndex].key = ClampOrderKey(call.coarseScore, call.fineScore);
    return TReplyStep::Done;
}

#define INSTANTIATE(M) template TReplyStep ClassifyReply<M>(TChessboard&, TOrderingCall&, TMove*, int&);
ORDERING_FOR_EACH_MEMBER(INSTANTIATE)
#undef INSTANTIATE

} // namespace ordering
