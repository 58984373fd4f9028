// The first step for every reply of Black's ordering: play it on the next
// ply, end at once on an illegal reply or one that leaves White no mate, note
// what moved and what was taken, test for a repetition, run the check block
// and ask the verdict. Only a reply that passes all of it is classified.
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/black_replies/checking_replies.h"
#include "engine/ordering/black_replies/non_verifying_members.h"
#include "engine/ordering/black_replies/refutation_reports.h"
#include "engine/ordering/black_replies/reply_repetition.h"
#include "engine/search/analysis_log.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move/make_move_black.h"

namespace ordering {
namespace {

constexpr int kRefutingReplyResult = 1;
constexpr int kRepetitionResult = -3;
constexpr int kRefutedResult = -2;
constexpr std::int16_t kMarkedVerdictStart = -2;

void NoteMovedMan(const TChessboard& position, TOrderingCall& call)
{
    const TMove& m = call.reply;
    call.movingMan = position.m_aBoard[m.from];
    call.capturedType = m.IsNull() ? 0 : PieceType(position.m_aBoard[m.to]);
}

// The verdict on the reply position: the full verdict in the verifying
// members (below pass mode 2), the surrounded-king test in the others.
template <class Member>
verdict::TAnswer AskVerdict(const TChessboard& position, const TOrderingCall& call, TMove& entry)
{
    TChessboard& reply = *call.replyPosition;
    if constexpr (!Member::bVerify) {
        return AskSurroundedKingVerdict<Member::bLog>(position, reply, call.reply, call.fullMask, call.fullParams)
                   ? verdict::kDoubtful
                   : verdict::kNotDoubtful;
    } else {
        if (position.m_byPassMode >= 2)
            return verdict::kNotDoubtful;
        return Member::bLog ? IsMateDoubtfulWithReason(reply, &entry) : IsMateDoubtful(reply, &entry);
    }
}

// The logging members write the reply that ends the node (or, in the members
// that report refutations, the refuting reply) to the moves log; the logger
// decides whether the line is due.
template <class Member>
void LogEndingReply(const TOrderingCall& call, const TMove& entry)
{
    if constexpr (Member::bLog)
        LogMoveToMovesLogger(*call.replyPosition, &entry, true);
}

// A refutation found at a decision point: reported (and logged) in the
// members that report refutations, which then go on with the reply.
template <class Member>
void ReportAndLog(const TChessboard& position, const TOrderingCall& call, const TMove& entry)
{
    if constexpr (Member::bReportRefutations) {
        ReportRefutation(position, entry);
        LogEndingReply<Member>(call, entry);
    }
}

// The check block far from the horizon; true when the reply ends the node.
template <class Member>
bool DoesCheckBlockEndNode(TChessboard& position, const TOrderingCall& call, const TMove& entry)
{
    TChessboard& reply = *call.replyPosition;
    if constexpr (Member::bReduced) {
        return false;
    } else {
        if (call.bMidHorizon || reply.m_chWhiteKingChecker == NO_CHECKER)
            return false;
        if constexpr (Member::bReportRefutations) {
            ReportCheckingReplyRefutations(position, reply, call.reply,
                                           [&] { ReportAndLog<Member>(position, call, entry); });
            return false;
        } else {
            if (!DoesCheckingReplyRefute(position, reply, call.reply))
                return false;
            LogEndingReply<Member>(call, entry);
            return true;
        }
    }
}

void StartScores(TOrderingCall& call)
{
    const std::int16_t start = verdict::IsUndecidedAnswer(call.verdict) ? kMarkedVerdictStart : 0;
    call.coarseScore = start;
    call.fineScore = start;
    call.fromFile = static_cast<BYTE>(SquareFile(call.reply.from));
    call.fromRank = static_cast<BYTE>(SquareRank(call.reply.from));
    call.toFile = static_cast<BYTE>(SquareFile(call.reply.to));
    call.toRank = static_cast<BYTE>(SquareRank(call.reply.to));
}

} // namespace

template <class Member>
TReplyStep PrepareReply(TChessboard& position, TOrderingCall& call, TMove* moves, int& result)
{
    TMove& entry = moves[call.replyIndex];
    call.reply = entry;
    call.verdict = verdict::kNotDoubtful;
    TChessboard* reply = PrepareChildSlot(position);
    call.replyPosition = reply;
    TMove played = call.reply;
    const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played, false));
    if (made == BLACK_MOVE_REFUSED) {
        entry.key = kDroppedKey;
        return TReplyStep::Done;
    }
    if (made == BLACK_MOVE_MATE_IMPOSSIBLE) {
        moves[0] = entry;
        result = kRefutingReplyResult;
        return TReplyStep::End;
    }
    NoteMovedMan(position, call);
    switch (TestReplyRepetition(position, *reply, call)) {
    case TRepetition::None: break;
    case TRepetition::EndCall:
        if constexpr (Member::bReportRefutations)
            ReportRefutation(position, entry);
        result = kRepetitionResult;
        return TReplyStep::End;
    case TRepetition::Far: entry.key = FarRepetitionKey(); return TReplyStep::Done;
    case TRepetition::Near:
        if constexpr (Member::bReportRefutations)
            ReportRefutation(position, entry);
        return TReplyStep::Done;
    }
    if (DoesCheckBlockEndNode<Member>(position, call, entry)) {
        result = kRefutedResult;
        return TReplyStep::End;
    }
    call.verdict = AskVerdict<Member>(position, call, entry);
    if (verdict::PrunesReply(call.verdict)) {
        if constexpr (Member::bReportRefutations) {
            ReportAndLog<Member>(position, call, entry);
            call.verdict = verdict::kNotDoubtful;
        } else {
            LogEndingReply<Member>(call, entry);
            result = verdict::OrderingCodeOf(call.verdict);
            return TReplyStep::End;
        }
    }
    if (call.bNearRepetition)
        return TReplyStep::Done;
    StartScores(call);
    return TReplyStep::Judge;
}

#define INSTANTIATE(M) template TReplyStep PrepareReply<M>(TChessboard&, TOrderingCall&, TMove*, int&);
ORDERING_FOR_EACH_MEMBER(INSTANTIATE)
#undef INSTANTIATE

} // namespace ordering
