// The count-based order of a short move list is the order std::sort gives
// it, on random lists of every length up to the limit, with keys from a few
// values (many ties) to the whole range, the ends of the range included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/ordering/evaluator/short_key_sort.h"

namespace {

bool SameEntries(const TMove* a, const TMove* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].from != b[i].from || a[i].to != b[i].to || a[i].flags != b[i].flags || a[i].key != b[i].key)
            return false;
    return true;
}

TEST(ShortKeySort, GivesTheOrderOfTheLibrarySort)
{
    std::mt19937 rng(2024);
    for (const int spread : {1, 2, 3, 8, 256})
        for (int count = 0; count <= ordering::kShortKeySortLimit; ++count)
            for (int round = 0; round < 500; ++round) {
                TMove list[ordering::kShortKeySortLimit] = {};
                for (int i = 0; i < count; ++i) {
                    list[i].from = static_cast<BYTE>(i);
                    list[i].to = static_cast<BYTE>(rng() % 64);
                    list[i].flags = static_cast<BYTE>(rng() % 32);
                    const int key = spread == 256 ? static_cast<int>(rng() % 256) - 128
                                                  : (rng() % 2 == 0 ? -128 : 127 - spread) + static_cast<int>(rng() % spread);
                    list[i].key = static_cast<signed char>(key);
                }
                TMove expected[ordering::kShortKeySortLimit];
                std::copy(list, list + count, expected);
                std::sort(expected, expected + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
                ordering::SortShortListByKey(count, list);
                ASSERT_TRUE(SameEntries(list, expected, count)) << "count " << count << " spread " << spread;
            }
}

} // namespace
