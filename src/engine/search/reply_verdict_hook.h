// The heuristic verdict on a black reply: declared here, below the
// heuristics, and defined by the verdict (engine/heuristics/verdict), which
// the core never includes; the core asks it through the node services
// (engine/search/node_services.h).
#pragma once

#include "board/chessboard.h"
#include "board/move_marks.h"


namespace verdict {

// Answers of the verdict, one type read only through the named readers below.
enum class TAnswer : BYTE {
    NotDoubtful = 0,
    Doubtful = 1,
    // White is checkmated, or no mate can come in the plies left.
    Refuted = 2,
    // Nothing fired, but a sub-search could not decide.
    Undecided = 255,
};
inline constexpr TAnswer kNotDoubtful = TAnswer::NotDoubtful;
inline constexpr TAnswer kDoubtful = TAnswer::Doubtful;
inline constexpr TAnswer kRefuted = TAnswer::Refuted;
inline constexpr TAnswer kUndecided = TAnswer::Undecided;

// The ordering and the verification search read the answer as a signed byte
// and prune only on a positive one: doubtful or refuted, never undecided.
constexpr bool PrunesReply(TAnswer a) { return a == TAnswer::Doubtful || a == TAnswer::Refuted; }
// Callers that test the answer for non-zero (or, unsigned, above 0) take
// undecided like doubtful: any answer but "not doubtful" fails the reply.
constexpr bool RaisesDoubt(TAnswer a) { return a != TAnswer::NotDoubtful; }
// The ordering starts an undecided reply's score and bonus lower.
constexpr bool IsUndecidedAnswer(TAnswer a) { return a == TAnswer::Undecided; }
// The ordering's negated answer: -1 doubtful, -2 refuted (only for PrunesReply).
constexpr signed char OrderingCodeOf(TAnswer a) { return static_cast<signed char>(-static_cast<int>(a)); }
// The answer's byte, for logs and messages.
constexpr BYTE AnswerByte(TAnswer a) { return static_cast<BYTE>(a); }

// The flags bit a section sets on the reply's record for its caller (the
// reply passed, but the line is to be examined more closely) is
// kReplyExamineMark (board/move_marks.h).
using ::kReplyExamineMark;

// Whether the verdict leaves its reason in the search context.
enum class TReasonRecord : bool { Silent, Record };

// The one verdict; with TReasonRecord::Record the heuristic bit or the
// negative rule number that made the answer 1 or 2 is left in the search
// context's doubtful reason (the in-check rule leaves it alone). `reply` is
// the reply's record in the caller's list, on which sections may leave marks
// (null: nothing is marked).
TAnswer JudgeReply(TChessboard& position, TMove* reply, TReasonRecord record);

} // namespace verdict

inline verdict::TAnswer IsMateDoubtful(TChessboard& position, TMove* reply = nullptr)
{
    return verdict::JudgeReply(position, reply, verdict::TReasonRecord::Silent);
}

inline verdict::TAnswer IsMateDoubtfulWithReason(TChessboard& position, TMove* reply = nullptr)
{
    return verdict::JudgeReply(position, reply, verdict::TReasonRecord::Record);
}
