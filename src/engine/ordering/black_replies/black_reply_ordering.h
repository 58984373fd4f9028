// Ordering and pruning of Black's replies: the compiled members of
// SortBlackMoves (engine/search/reply_ordering_hook.h), one per form of the
// ordering's list, each compiled once in black_reply_ordering.cpp.
#pragma once

#include "board/chessboard.h"
#include "engine/search/reply_ordering_hook.h"

#define ORDERING_DECLARE_COMPILED_FORM(V, L, E)                                                                      \
    extern template int SortBlackMoves<ordering::V, ordering::L, ordering::E>(TChessboard&, int, TMove*);
ORDERING_FOR_EACH_COMPILED_FORM(ORDERING_DECLARE_COMPILED_FORM)
#undef ORDERING_DECLARE_COMPILED_FORM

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
