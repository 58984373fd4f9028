// Ordering and pruning of Black's replies (SortBlackMoves,
// declared here): the names of its compile-time parameters
// and the list of its compiled members.
#pragma once

#include "board/chessboard.h"
#include "engine/search/reply_ordering_hook.h"

namespace ordering {

// Order key of a reply that make-move refused; it sorts last and is cut off.
inline constexpr signed char kDroppedKey = 127;

// The key written for a judged reply: 4 x coarse + fine, clamped to -128..126.
constexpr signed char ClampOrderKey(int coarse, int fine)
{
    const int key = static_cast<std::int16_t>(4 * coarse + fine);
    return static_cast<signed char>(key > 126 ? 126 : key < -128 ? -128 : key);
}

// A function shown every call of the ordering while it is installed (the
// property tests check the calls of whole solves with it): the position as
// the call left it and as it found it, the replies as handed over, the
// result, and the list as the call left it. It runs on the calling thread
// right after the call; nullptr removes it.
using TOrderingCallObserver = void (*)(TChessboard& position, const TChessboard& before, int count,
                                       const TMove* handedOver, int result, const TMove* left);
void SetOrderingCallObserver(TOrderingCallObserver observer);

} // namespace ordering
