// The order of a short move list by the moves' keys, lowest first, moves with
// the same key in the order they had: the order std::sort gives a list of at
// most 16 entries (it sorts those by insertion). Each move's place is counted,
// not found by comparing and shifting, so the work does not depend on the keys.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/chessboard.h"

namespace ordering {

inline constexpr int kShortKeySortLimit = 16;

// count at most kShortKeySortLimit.
inline void SortShortListByKey(int count, TMove* moves)
{
    if (count < 2)
        return;
    TMove sorted[kShortKeySortLimit];
#if defined(__SSE2__)
    alignas(16) signed char keys[kShortKeySortLimit] = {};
    for (int i = 0; i < count; ++i)
        keys[i] = moves[i].key;
    const __m128i all = _mm_load_si128(reinterpret_cast<const __m128i*>(keys));
    const unsigned listed = (1u << count) - 1;
    for (int i = 0; i < count; ++i) {
        const __m128i key = _mm_set1_epi8(keys[i]);
        // The entries with a smaller key, and the earlier ones with the same key.
        const unsigned smaller = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(key, all)));
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(key, all))) & ((1u << i) - 1);
        unsigned before = (smaller & listed) | same;
        before -= (before >> 1) & 0x5555u;
        before = (before & 0x3333u) + ((before >> 2) & 0x3333u);
        before = (before + (before >> 4)) & 0x0F0Fu;
        sorted[(before + (before >> 8)) & 0x1Fu] = moves[i];
    }
#else
    for (int i = 0; i < count; ++i) {
        int place = 0;
        for (int j = 0; j < count; ++j)
            place += moves[j].key < moves[i].key || (j < i && moves[j].key == moves[i].key) ? 1 : 0;
        sorted[place] = moves[i];
    }
#endif
    for (int i = 0; i < count; ++i)
        moves[i] = sorted[i];
}

} // namespace ordering
