// The hook by which the search core asks the heuristic verdict on a black
// reply: declared here, below the heuristics, and defined by the verdict
// (engine/heuristics/verdict), which the core never includes. The calls are
// direct, so a node pays nothing for the hook.
#pragma once

#include "board/chessboard.h"
#include "board/move_marks.h"


namespace verdict {

// Answers of the verdict.
inline constexpr BYTE kNotDoubtful = 0;
inline constexpr BYTE kDoubtful = 1;
// White is checkmated, or no mate can come in the plies left.
inline constexpr BYTE kRefuted = 2;
// Nothing fired, but a sub-search could not decide; read as a signed byte
// (-1) it does not prune.
inline constexpr BYTE kUndecided = 255;

// The flags bit a section sets on the reply's record for its caller (the
// reply passed, but the line is to be examined more closely) is
// kReplyExamineMark (board/move_marks.h).
using ::kReplyExamineMark;

// Whether the verdict leaves its reason in the search context.
enum class TReasonRecord : bool { Silent, Record };

// The one verdict; with TReasonRecord::Record the heuristic bit or the
// negative rule number that made the answer 1 or 2 is left in the search
// context's m_nDoubtfulReason (the in-check rule leaves it alone). `reply` is
// the reply's record in the caller's list, on which sections may leave marks
// (null: nothing is marked).
BYTE JudgeReply(TChessboard& position, TMove* reply, TReasonRecord record);

} // namespace verdict

inline BYTE IsMateDoubtful(TChessboard& position, TMove* reply = nullptr)
{
    return verdict::JudgeReply(position, reply, verdict::TReasonRecord::Silent);
}

inline BYTE IsMateDoubtfulWithReason(TChessboard& position, TMove* reply = nullptr)
{
    return verdict::JudgeReply(position, reply, verdict::TReasonRecord::Record);
}
