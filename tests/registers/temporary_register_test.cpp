/*
 * Pins down the position register's hash, its two counters per position and its bucket table.
 * Positions go in with a number of plies and a mate or no-mate verdict; the tests then read back
 * the stored pair (mate, no mate) or probe the main table, which answers 1 for a mate within the
 * plies, 0 for none and 254 for undecided. A counter of 0 means that nothing is known on that
 * side. A table needs a Resize before it can hold anything.
 */
#include "registers/temporary/temporary_register.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "register_test_util.h"

namespace {

using regtest::Entry;
using regtest::Position;

// Gives each test a fresh register that already has its buckets, and one position p to store in
// it.
class TemporaryRegister : public ::testing::Test {
protected:
    TemporaryRegister() { reg.m_Table.Resize(kSmallRegisterBuckets, true); }
    TTemporaryChessboardRegister<0> reg;
    TChessboard p = Position(4, 60, 0);
};

// The hash against the sum written out square by square, on corner cases
// and on random bytes of every value (not only the ones a key may hold).
TEST(RegisterHash, IsTheWeightedSumOfTheSquareBytes)
{
    // The reference: square k weighs (k + 1) squared. The weights add up to 89440, so even 64
    // bytes of 255 give 22807200, which fits a DWORD without wrapping.
    auto bySquares = [](const BYTE* b) {
        DWORD sum = 0;
        for (DWORD k = 0; k < 64; ++k)
            sum += (k + 1) * (k + 1) * b[k];
        return sum;
    };
    struct Case {
        int square;
        BYTE value;
        DWORD expected;
    };
    // Square -1 leaves the board empty, for a sum of 0. The others set a single byte, so the
    // result is its weight times its value: square 63 with value 1 gives 64 * 64 = 4096.
    for (const Case& c : {Case{-1, 0, 0}, Case{0, 1, 1}, Case{1, 1, 4}, Case{63, 1, 4096}, Case{63, 255, 4096u * 255},
                          Case{7, WHITE_KING, 64u * WHITE_KING}, Case{56, BLACK_KING, 57u * 57 * BLACK_KING}}) {
        BYTE b[64] = {};
        if (c.square >= 0)
            b[c.square] = c.value;
        EXPECT_EQ(ComputeRegisterHash(b), c.expected) << c.square;
    }
    BYTE full[64];
    std::memset(full, 255, 64);
    EXPECT_EQ(ComputeRegisterHash(full), 255u * 89440);
    // The fixed seed repeats the same bytes on each run, so a failing round can be found again by
    // its number.
    std::mt19937 rng(48);
    for (int i = 0; i < 20000; ++i) {
        alignas(16) BYTE buffer[80];
        for (BYTE& v : buffer)
            v = static_cast<BYTE>(rng());
        // Unaligned starts too.
        const BYTE* b = buffer + i % 16;
        ASSERT_EQ(ComputeRegisterHash(b), bySquares(b)) << i;
    }
    for (int n = 0; n < 3000; n += 7) {
        const TChessboard q = regtest::NthPosition(n);
        ASSERT_EQ(ComputeRegisterHash(q), bySquares(q.m_aBoard)) << n;
    }
}

TEST_F(TemporaryRegister, MateKeepsTheShortestAndNoMateTheLongest)
{
    struct Step {
        WORD plies;
        bool mate;
        WORD expectMate, expectNoMate;
    };
    // A contradicted no-mate counter drops to two plies below the mate, but not under 0: mate 5
    // against no mate 7 leaves (5, 3), and mate 1 against no mate 5 leaves (1, 0). The order of
    // the two inserts does not matter, as the last case shows.
    const std::vector<std::vector<Step>> cases = {
        {{5, true, 5, 0}, {3, true, 3, 0}, {7, true, 3, 0}},
        {{4, false, 0, 4}, {2, false, 0, 4}},
        // Without SafeMode a contradiction trusts the mate.
        {{5, true, 5, 0}, {7, false, 5, 3}},
        {{1, true, 1, 0}, {5, false, 1, 0}},
        {{5, false, 0, 5}, {3, true, 3, 1}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new register per case, since p would otherwise merge with the counters of the case
        // before.
        TTemporaryChessboardRegister<0> r;
        r.m_Table.Resize(kSmallRegisterBuckets, true);
        for (const Step& s : cases[i]) {
            r.Insert(s.plies, p, s.mate);
            EXPECT_EQ(Entry(r.m_Table, p), std::make_pair(s.expectMate, s.expectNoMate)) << "case " << i << " plies " << s.plies;
        }
        // Inserting the same position again merges into its entry and must not raise the count.
        EXPECT_EQ(r.GetCount(), 1u);
    }
}

TEST_F(TemporaryRegister, ProbeAnswersByTheTwoCounters)
{
    reg.Insert(5, p, true);
    reg.InsertLoaded(3, p.m_aBoard, false); // (5, 3)
    ASSERT_EQ(Entry(reg.m_Table, p), std::make_pair(WORD{5}, WORD{3}));
    const DWORD h = ComputeRegisterHash(p);
    struct Case {
        WORD plies;
        BYTE expected;
    };
    // With mate in 5 and no mate in 3 known, up to 3 plies answer 0, from 5 on 1, and 4 lies in
    // the gap and stays undecided.
    for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{4, 254}, Case{5, 1}, Case{7, 1}})
        EXPECT_EQ(reg.FindInBuckets(c.plies, p.m_aBoard, h), c.expected) << c.plies;
    // A longer known mate counts within the allowance only.
    EXPECT_EQ(reg.FindInBucketsWithAdditionalMoves(4, 4, p.m_aBoard, h), 2);
    EXPECT_EQ(reg.FindInBucketsWithAdditionalMoves(4, 5, p.m_aBoard, h), 254);
    // The no-mate counter covers 3 plies, so it decides here before the longer mate is considered.
    EXPECT_EQ(reg.FindInBucketsWithAdditionalMoves(3, 1, p.m_aBoard, h), 0);
    EXPECT_EQ(reg.FindInBuckets(5, Position(4, 60).m_aBoard, ComputeRegisterHash(Position(4, 60))), 254);
}

TEST_F(TemporaryRegister, ShortPositionsAreIgnoredOnceTheFlagIsClear)
{
    reg.m_bStoreShortPositions = false;
    // With the flag clear, inserts of 1 to 3 plies are dropped; 4 is the first length that is
    // stored.
    for (WORD plies : {1, 2, 3})
        reg.Insert(plies, p, true);
    EXPECT_EQ(reg.GetCount(), 0u);
    reg.Insert(4, p, false);
    EXPECT_EQ(reg.GetCount(), 1u);
    // Clearing the table sets the flag again.
    reg.ClearTable(true, true);
    EXPECT_TRUE(reg.StoresShortPositions());
    EXPECT_EQ(reg.GetCount(), 0u);
}

// A clear empties every bucket, whether the filled buckets were few enough
// to be listed (freed one by one) or so many that the whole array is walked;
// the emptied table takes entries again and is cleared again.
TEST_F(TemporaryRegister, AClearEmptiesEveryBucketFewOrManyFilled)
{
    for (const int positions : {1, 300, 20000}) {
        // The second round fills the table that the first one cleared, so leftovers of a clear
        // would show up as a wrong count or a found position.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < positions; ++i)
                reg.Insert(7, regtest::NthPosition(i), true);
            ASSERT_EQ(reg.GetCount(), static_cast<DWORD>(positions));
            reg.ClearTable(true, true);
            EXPECT_EQ(reg.GetCount(), 0u) << positions;
            ASSERT_TRUE(reg.m_Table.HasArray());
            // Only the map bit and the address bits have to be zero; other bits of a bucket word
            // are not checked.
            for (DWORD b = 0; b < reg.m_Table.m_nCount; ++b)
                ASSERT_EQ(reg.m_Table.m_pBuckets[b] & (TRegisterCombinedMap::kMapBit | TRegisterCombinedMap::kAddressMask), 0u)
                    << positions << " positions, bucket " << b;
            for (int i = 0; i < positions; ++i)
                ASSERT_EQ(reg.FindInBuckets(7, regtest::NthPosition(i).m_aBoard, ComputeRegisterHash(regtest::NthPosition(i))), REGISTER_UNDECIDED)
                    << positions << " positions, position " << i << " still found";
        }
    }
}

TEST_F(TemporaryRegister, NinthKeyOfABucketTurnsItIntoAMapHoldingAll)
{
    // Gather nine distinct positions sharing one bucket.
    std::map<DWORD, std::vector<TChessboard>> byBucket;
    std::vector<TChessboard> same;
    for (int i = 0; i < 1000000 && same.empty(); ++i) {
        const TChessboard q = regtest::NthPosition(i);
        // Groups positions by the table's own bucket index and stops at the first bucket to reach
        // nine, one more than a vector bucket holds.
        auto& list = byBucket[reg.m_Table.BucketIndex(ComputeRegisterHash(q))];
        list.push_back(q);
        if (list.size() == 9)
            same = list;
    }
    ASSERT_EQ(same.size(), 9u);
    const DWORD bucket = reg.m_Table.BucketIndex(ComputeRegisterHash(same[0]));
    // The eight mates get 5, 7 and so on up to 19 plies, so an entry that took over a longer
    // neighbour's counter in the change to a map would no longer answer 1 below.
    for (int i = 0; i < 8; ++i)
        reg.Insert(static_cast<WORD>(5 + 2 * i), same[i], true);
    EXPECT_FALSE(TRegisterCombinedMap::IsMapBucket(reg.m_Table.m_pBuckets[bucket]));
    EXPECT_EQ(TRegisterCombinedMap::BucketVector(reg.m_Table.m_pBuckets[bucket])->size(), 8u);
    reg.Insert(99, same[8], false);
    EXPECT_TRUE(TRegisterCombinedMap::IsMapBucket(reg.m_Table.m_pBuckets[bucket]));
    EXPECT_EQ(TRegisterCombinedMap::BucketMap(reg.m_Table.m_pBuckets[bucket])->size(), 9u);
    EXPECT_EQ(reg.GetCount(), 9u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(reg.FindInBuckets(static_cast<WORD>(5 + 2 * i), same[i].m_aBoard, ComputeRegisterHash(same[i])), 1) << i;
    EXPECT_EQ(reg.FindInBuckets(99, same[8].m_aBoard, ComputeRegisterHash(same[8])), 0);
    // Merges into the map bucket keep working.
    reg.Insert(3, same[0], true);
    // The shorter mate replaces 5 by 3 in the existing map entry, so the count stays at nine.
    EXPECT_EQ(Entry(reg.m_Table, same[0]).first, 3);
    EXPECT_EQ(reg.GetCount(), 9u);
}

TEST_F(TemporaryRegister, RemoveNMoversDropsEntriesWithBothCountersSmall)
{
    reg.m_Table.Resize(1, false); // one bucket: every entry is a neighbour
    struct Case {
        WORD mate, noMate;
        bool removed;
    };
    // An entry goes when both counters are at most 3, and a 0 counts as small: four of the six go,
    // while (5, 0) and (0, 4) stay because one counter is above the limit.
    const Case cases[] = {{3, 0, true}, {1, 2, true}, {5, 0, false}, {0, 3, true}, {0, 4, false}, {3, 3, true}};
    for (int i = 0; i < 6; ++i) {
        const TChessboard q = Position(4, 60, 10 + i);
        if (cases[i].mate)
            reg.InsertLoaded(cases[i].mate, q.m_aBoard, true);
        if (cases[i].noMate)
            reg.InsertLoaded(cases[i].noMate, q.m_aBoard, false);
    }
    // Loading mate 1 and then no mate 2 is a contradiction, so the second counter falls to 0 just
    // as with Insert.
    ASSERT_EQ(Entry(reg.m_Table, Position(4, 60, 11)), std::make_pair(WORD{1}, WORD{0})) << "repaired on load";
    EXPECT_EQ(reg.RemoveNMoversFromBuckets(3, 3), 4u);
    for (int i = 0; i < 6; ++i) {
        const TChessboard q = Position(4, 60, 10 + i);
        WORD m = 0, n = 0;
        // Lookup tells whether an entry exists at all, so the removed ones must be gone and not
        // merely zeroed.
        EXPECT_EQ(reg.m_Table.Lookup(q.m_aBoard, ComputeRegisterHash(q), m, n), !cases[i].removed) << i;
    }
}

TEST_F(TemporaryRegister, SubregisterCountersOnlyRise)
{
    TTemporaryChessboardRegister<1> sub;
    sub.m_Table.Resize(kSmallRegisterBuckets, true);
    const DWORD h = ComputeRegisterHash(p);
    // Unlike the main table, a mate keeps its largest value here too: 5 does not lower 7 and 3
    // does not lower 9, which leaves (9, 7).
    sub.InsertSubregisterEntry(7, p.m_aBoard, false);
    sub.InsertSubregisterEntry(5, p.m_aBoard, false);
    sub.InsertSubregisterEntry(9, p.m_aBoard, true);
    sub.InsertSubregisterEntry(3, p.m_aBoard, true);
    EXPECT_EQ(Entry(sub.m_Table, p), std::make_pair(WORD{9}, WORD{7}));
    EXPECT_EQ(sub.GetCount(), 1u);
    EXPECT_EQ(sub.FindInSubregisterBuckets(7, p.m_aBoard, h), 0);
    EXPECT_EQ(sub.FindInSubregisterBuckets(9, p.m_aBoard, h), 254);
    EXPECT_EQ(sub.FindInSubregisterBucketsRange(9, 9, p.m_aBoard, h), 1);
    // The upper bound of 11 exceeds both counters, and the answer changes from 1 to 0.
    EXPECT_EQ(sub.FindInSubregisterBucketsRange(9, 11, p.m_aBoard, h), 0);
    EXPECT_EQ(sub.FindInSubregisterBucketsRange(9, 9, Position(1, 2).m_aBoard, 0), 254);
}

TEST_F(TemporaryRegister, TableWithoutBucketsKnowsNothingAndStoresNothing)
{
    TTemporaryChessboardRegister<0> bare;
    // Without buckets the insert is dropped quietly, and a probe answers undecided instead of
    // failing.
    bare.Insert(5, p, true);
    EXPECT_EQ(bare.GetCount(), 0u);
    EXPECT_EQ(bare.FindInBuckets(5, p.m_aBoard, ComputeRegisterHash(p)), 254);
}

TEST_F(TemporaryRegister, ResizeKeepsOrEmptiesAndReportsWhatItDiscarded)
{
    reg.Insert(5, p, true);
    // The result is the number of entries thrown away. The bucket count stays the same in both
    // calls, so the flag alone decides: true keeps the entry, false discards it, after which its
    // mate reads as 0.
    EXPECT_EQ(reg.m_Table.Resize(kSmallRegisterBuckets, true), 0u);
    EXPECT_EQ(Entry(reg.m_Table, p).first, 5);
    EXPECT_EQ(reg.m_Table.Resize(kSmallRegisterBuckets, false), 1u);
    EXPECT_EQ(Entry(reg.m_Table, p).first, 0);
}

} // namespace
