// Does every black reply allow a mate in one?
#include "engine/search/short_mates/mate_in_one_replies.h"

#include <algorithm>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// Replies held by the probes: every black move plus the one-colour pass.
constexpr int kMaxProbeReplies = 248;

// Black's replies in the order the probes try them: every man in square order
// (and the pass under a one-colour restriction), or the answers to a check.
int GenerateProbeReplies(const TChessboard& position, TMove* replies)
{
    TMove buffer[kMaxMoves + 1];
    const int count = std::min(GenerateBlackReplies(position, buffer), kMaxProbeReplies);
    std::copy(buffer, buffer + count, replies);
    return count;
}

bool AllRepliesAllowMateInOne(TChessboard& position)
{
    TMove replies[kMaxProbeReplies];
    const int count = GenerateProbeReplies(position, replies);
    return AreRepliesAnswered(position, replies, count, [](TChessboard& reply) { return IsMateInOne(reply); });
}

} // namespace

bool DoAllBlackMovesAllowMateInOne(TChessboard& board) { return AllRepliesAllowMateInOne(board); }

// The searches over precalculated data keep their own copy of the routine.
bool DoAllBlackMovesAllowMateInOneInRegisterSearch(TChessboard& board) { return AllRepliesAllowMateInOne(board); }
