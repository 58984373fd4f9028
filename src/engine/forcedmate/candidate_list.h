// The candidate lists of the FindForcedMate generators and the compile-time
// choices of their building blocks: the form (with or without heuristic
// verification) and the tier (first accepted move only, or every one).
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"

namespace ffm {

// The form of a generator: Verify is used by searches whose VerifyHeuristics
// value is 1, NoVerify by those with 0 or -1.
inline constexpr bool Verify = true;
inline constexpr bool NoVerify = false;
// The tier of a threat block: First stops at the first accepted move.
inline constexpr bool First = true;
inline constexpr bool All = false;

// Room of every candidate list the generators fill; the count is 8 bits.
inline constexpr int kListCapacity = 248;

} // namespace ffm

// Appends the move's from, to and flags after the list's entries unless the
// list is full; the order key is left as the buffer held it.
inline bool AppendCandidate(TMove* list, BYTE& count, const TMove& move)
{
    if (count >= ffm::kListCapacity)
        return false;
    TMove& slot = list[count++];
    slot.from = move.from;
    slot.to = move.to;
    slot.flags = move.flags;
    return true;
}

inline bool AppendCandidate(TMove* list, BYTE& count, int from, int to, BYTE flags)
{
    TMove move;
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    move.flags = flags;
    return AppendCandidate(list, count, move);
}

// The same move (from, to, promotion type) among the first `count` entries.
inline bool ListHolds(const TMove* list, BYTE count, const TMove& move)
{
    for (BYTE i = 0; i < count; ++i)
        if (IsSameMove(list[i], move))
            return true;
    return false;
}

// Plays White's move on a copy of the position in its probe slot: the copy,
// or nullptr when the move is refused or the position has no slot.
TChessboard* TryWhiteMove(const TChessboard& position, const TMove& move);

// Tries each of the moves that the list did not hold on entry on a copy in
// the probe slot and appends, in their order, those accept(after, move)
// takes; the First tier returns after the first append.
template <class Accept>
BYTE AppendAcceptedMoves(const TChessboard& board, const TMove* moves, BYTE n, BYTE count, TMove* list, bool bFirst,
                         Accept&& accept)
{
    const BYTE entry = count;
    for (BYTE i = 0; i < n; ++i) {
        if (ListHolds(list, entry, moves[i]))
            continue;
        TChessboard* after = TryWhiteMove(board, moves[i]);
        if (after == nullptr || !accept(*after, moves[i]))
            continue;
        if (!AppendCandidate(list, count, moves[i]) || bFirst)
            return count;
    }
    return count;
}
