// The order of a short move list by the moves' keys, lowest first, moves with
// the same key in the order they had: the order std::sort gives a list of at
// most 16 entries (it sorts those by insertion). Each move's place is counted,
// not found by comparing and shifting, so the work does not depend on the keys.
#pragma once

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
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i one = _mm_set1_epi8(1);
    // Lane i counts the entries j that go before entry i: a smaller key, or
    // the same key and an earlier place (a true compare lane is -1, so
    // subtracting the mask counts it).
    __m128i places = _mm_setzero_si128();
    __m128i index = _mm_setzero_si128(); // j in every lane
    for (int j = 0; j < count; ++j) {
        const __m128i key = _mm_set1_epi8(keys[j]);
        const __m128i later = _mm_cmpgt_epi8(lanes, index);
        const __m128i before = _mm_or_si128(_mm_cmpgt_epi8(all, key), _mm_and_si128(_mm_cmpeq_epi8(all, key), later));
        places = _mm_sub_epi8(places, before);
        index = _mm_add_epi8(index, one);
    }
    alignas(16) BYTE place[kShortKeySortLimit];
    _mm_store_si128(reinterpret_cast<__m128i*>(place), places);
    for (int i = 0; i < count; ++i)
        sorted[place[i]] = moves[i];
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
