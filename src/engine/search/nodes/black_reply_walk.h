// Black's replies walked on the child slot of a position: each reply played
// on a fresh copy of the parent, the illegal ones skipped, the others judged
// until one refutes; and the answer of the walk as a whole.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move/make_move_black.h"

// How a walk over one side's moves ended.
enum class TReplyWalkOutcome : BYTE {
    // Every legal reply was judged answered (at least one was legal).
    Answered,
    // The judgement refused a reply: the walk stopped there.
    Refuted,
    // A reply stood, but make-move cut it off (White can no longer force mate
    // after it): the walk stopped there.
    CutOff,
    // No reply was legal.
    NoLegalReply,
};

// What a walk does with a reply that stands but is cut off.
enum class TCutOffMoves : BYTE {
    Stop,  // the walk ends with CutOff
    Judge, // judged as any other reply
    Skip,  // neither judged nor stopping the walk (it still counts as legal)
};

// The search's black make-moves, chosen by a walk.
using TBlackMakeMove = TBlackMoveMade (*)(TChessboard&, TMove&, bool);

namespace movewalk {

// The judgement of one move: `judge(position)`, `judge(position, move)` or
// `judge(position, move, index)`, whichever it takes.
template <class Judge>
inline bool JudgeMove(Judge& judge, TChessboard& position, TMove& move, int index)
{
    if constexpr (std::is_invocable_v<Judge&, TChessboard&, TMove&, int>)
        return judge(position, move, index);
    else if constexpr (std::is_invocable_v<Judge&, TChessboard&, TMove&>)
        return judge(position, move);
    else
        return judge(position);
}

} // namespace movewalk

namespace movewalk {

// The walk over a list: with bCopy each reply is played on a copy of its
// record (the list stays as it is), otherwise on the record itself.
template <TBlackMakeMove Make, bool bCopy, class List, class Judge>
inline TReplyWalkOutcome WalkBlackReplies(const TChessboard& afterWhite, List* replies, int count, Judge& judge,
                                          TCutOffMoves cutOffs, bool bLegalityKnown)
{
    bool bLegal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* reply = PrepareChildSlot(afterWhite);
        TMove copy;
        TMove& played = bCopy ? (copy = replies[i]) : const_cast<TMove&>(replies[i]);
        const TMakeMoveResult made = SettleOwedBlackMoveCuts(*reply, Make(*reply, played, bLegalityKnown));
        if (!IsMoveMade(made))
            continue;
        bLegal = true;
        if (IsMoveCutOff(made)) {
            if (cutOffs == TCutOffMoves::Stop)
                return TReplyWalkOutcome::CutOff;
            if (cutOffs == TCutOffMoves::Skip)
                continue;
        }
        if (!JudgeMove(judge, *reply, played, i))
            return TReplyWalkOutcome::Refuted;
    }
    return bLegal ? TReplyWalkOutcome::Answered : TReplyWalkOutcome::NoLegalReply;
}

} // namespace movewalk

// After White's move (Black to move): each reply of the list in turn is made
// on the child slot with `Make`; a refused reply is skipped; a reply that
// stands is judged by `judge` (`judge(position)`, `judge(position, move)` or
// `judge(position, move, index)`, the move as played), which answers true
// when the reply is answered. The walk stops at the first reply judged false
// (Refuted) and, unless `cutOffs` says otherwise, at the first reply
// make-move cuts off (CutOff). A list given as `TMove*` has each record
// played in place (it receives the en passant flag in its order key); a
// list given as `const TMove*` is left as it is, each reply played on a copy.
template <TBlackMakeMove Make = &MakeBlackMove, class Judge>
inline TReplyWalkOutcome ForEachBlackReply(const TChessboard& afterWhite, TMove* replies, int count, Judge&& judge,
                                           TCutOffMoves cutOffs = TCutOffMoves::Stop, bool bLegalityKnown = false)
{
    return movewalk::WalkBlackReplies<Make, false>(afterWhite, replies, count, judge, cutOffs, bLegalityKnown);
}

template <TBlackMakeMove Make = &MakeBlackMove, class Judge>
inline TReplyWalkOutcome ForEachBlackReply(const TChessboard& afterWhite, const TMove* replies, int count, Judge&& judge,
                                           TCutOffMoves cutOffs = TCutOffMoves::Stop, bool bLegalityKnown = false)
{
    return movewalk::WalkBlackReplies<Make, true>(afterWhite, replies, count, judge, cutOffs, bLegalityKnown);
}

// The same over Black's replies as the search tries them (GenerateBlackReplies).
template <TBlackMakeMove Make = &MakeBlackMove, class Judge>
inline TReplyWalkOutcome ForEachBlackReply(const TChessboard& afterWhite, Judge&& judge,
                                           TCutOffMoves cutOffs = TCutOffMoves::Stop, bool bLegalityKnown = false)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(afterWhite, replies);
    return ForEachBlackReply<Make>(afterWhite, replies, count, judge, cutOffs, bLegalityKnown);
}

// Did no reply refute or get cut off (all answered, or none legal)?
inline bool IsUnrefuted(TReplyWalkOutcome outcome)
{
    return outcome == TReplyWalkOutcome::Answered || outcome == TReplyWalkOutcome::NoLegalReply;
}

// Did the walk leave Black without escape: every legal reply answered, or no
// legal reply and Black in check (mated)? A cut-off reply or a refutation
// escapes, and so does stalemate.
inline bool LeavesNoEscape(TReplyWalkOutcome outcome, const TChessboard& afterWhite)
{
    return outcome == TReplyWalkOutcome::Answered ||
           (outcome == TReplyWalkOutcome::NoLegalReply && afterWhite.m_chBlackKingChecker != NO_CHECKER);
}

// Every legal reply of the list is met by `answer` on the reply's position;
// with no legal reply, true exactly when Black is mated. A reply that
// make-move cuts off counts as unanswered: the search would not follow it,
// so it shows nothing. The list is played as ForEachBlackReply plays it (in
// place, or on copies when given const).
template <class List, class Answer>
bool AreRepliesAnswered(const TChessboard& afterWhite, List* replies, int count, Answer&& answer)
{
    return LeavesNoEscape(ForEachBlackReply(afterWhite, replies, count, answer), afterWhite);
}

// The same over Black's replies as the search tries them.
template <class Answer>
bool AreAllRepliesAnswered(const TChessboard& afterWhite, Answer&& answer)
{
    return LeavesNoEscape(ForEachBlackReply(afterWhite, answer), afterWhite);
}
