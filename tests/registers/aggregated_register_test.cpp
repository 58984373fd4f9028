/*
 * Checks the register that keeps verdicts, mate or no mate within a number of plies, in a main
 * table and doubtful results in sub-registers, one for each pair of heuristic mask and parameters.
 * Probes ask the main table first and fall back on the matching sub-register. The tests cover
 * those answers, the ways to empty, purge, resize and swap the register, and the use counts that
 * protect a sub-register. Several run searchers beside maintenance on other threads and then
 * compare the kept counts with the real contents. A register needs a resize before it can store
 * anything, which the fixture does.
 */
#include "registers/temporary/aggregated_register.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "register_test_util.h"

namespace {

using regtest::Entry;
using regtest::NthPosition;
using regtest::Position;

// Together these two name the sub-register that most tests use. Adding 1 to either one names a
// different heuristic set, for which nothing is stored.
constexpr DWORD kMask = 0x41;
constexpr DWORD kParams = 0x1234;

// Gives each test a fresh register with a small table, and one position p to store under.
class AggregatedRegister : public ::testing::Test {
protected:
    AggregatedRegister() { reg.ResizeBuckets(kSmallRegisterBuckets, true); }
    TAggregatedTemporaryChessboardRegister reg;
    TChessboard p = Position(4, 60, 0);
};

// Find answers 1 for a mate, 0 for no mate, 255 for a doubtful record and 254 when nothing is
// known. A doubtful record at 7 plies also answers for 5, since a shorter search is covered by a
// longer one, but not for 9, and only for its own mask and parameters.
TEST_F(AggregatedRegister, DoubtfulEntryAnswersForItsHeuristicsAndDepth)
{
    reg.InsertDoubtful(7, p, kMask, kParams);
    EXPECT_EQ(reg.Find(7, p, kMask, kParams), 255);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 255);
    EXPECT_EQ(reg.Find(9, p, kMask, kParams), 254);
    EXPECT_EQ(reg.Find(7, p, kMask + 1, kParams), 254);
    EXPECT_EQ(reg.Find(7, p, kMask, kParams + 1), 254);
    EXPECT_EQ(reg.GetSubregistersCount(), 1u);
    EXPECT_EQ(reg.GetCount(), 1u);
    ASSERT_EQ(reg.m_Subregisters.count(MakeSubregisterKey(kMask, kParams)), 1u);
    EXPECT_EQ(reg.m_Subregisters.begin()->second->m_pOwner, &reg);

    // A verdict of the main table wins over the doubtful record.
    reg.Insert(9, p, false);
    // No mate within 9 plies implies none within 7.
    EXPECT_EQ(reg.Find(7, p, kMask, kParams), 0);
    // This mode drops the verdicts of the main table and keeps the doubtful records. Both show
    // below: the query at 3 plies answers 255, whereas the no-mate at 9 would have made it 0.
    reg.Clear(1, true);
    reg.Insert(5, p, true);
    EXPECT_EQ(reg.Find(7, p, kMask, kParams), 1);
    // A mate in 5 says nothing about 3 plies, so the doubtful record at 7 answers.
    EXPECT_EQ(reg.Find(3, p, kMask, kParams), 255);
}

// A doubtful entry has two sides, for a mate and for no mate, and the two inserts fill both sides
// of a single entry, hence the count of 1. With 9 and 5 stored, the range 7 to 9 answers 1, while
// lowering its start to 5 or raising its end to 11 gives 0. 255 means no record, either because
// the heuristic set has no sub-register or because the position isn't in it.
TEST_F(AggregatedRegister, SubregisterRangeAndMateSideRecords)
{
    reg.InsertDoubtfulEx(9, p, kMask, kParams, false);
    reg.InsertDoubtfulEx(5, p, kMask, kParams, true);
    EXPECT_EQ(reg.GetSubregistersCount(), 1u);
    EXPECT_EQ(reg.FindInSubregisterRange(5, 9, p, kMask, kParams), 0);
    EXPECT_EQ(reg.FindInSubregisterRange(7, 9, p, kMask, kParams), 1);
    EXPECT_EQ(reg.FindInSubregisterRange(7, 11, p, kMask, kParams), 0);
    EXPECT_EQ(reg.FindInSubregisterRange(7, 9, p, kMask + 1, kParams), 255);
    EXPECT_EQ(reg.FindInSubregisterRange(7, 9, Position(1, 2), kMask, kParams), 255);
}

// A positive result is the shortest length at which the mate is still known. Otherwise the result
// is Find's answer read as a signed byte: 0 for no mate, -1 for doubtful (255) and -2 for unknown
// (254). From 9 plies with a mate stored at 5, the steps 9, 7 and 5 hold and 3 does not, so the
// result is 5.
TEST_F(AggregatedRegister, ShortestMatePliesStepsDownWhileTheMateHolds)
{
    reg.Insert(5, p, true);
    EXPECT_EQ(reg.FindShortestMatePlies(9, p, 0, 0), 5);
    EXPECT_EQ(reg.FindShortestMatePlies(5, p, 0, 0), 5);
    EXPECT_EQ(reg.FindShortestMatePlies(3, p, 0, 0), -2); // nothing known at 3
    reg.Insert(3, p, false);
    EXPECT_EQ(reg.FindShortestMatePlies(3, p, 0, 0), 0);
    // The no-mate just stored at 3 ends the descent there, but it doesn't undo the mate at 5.
    EXPECT_EQ(reg.FindShortestMatePlies(9, p, 0, 0), 5);
    TChessboard q = Position(4, 60, 1);
    reg.Insert(1, q, true);
    EXPECT_EQ(reg.FindShortestMatePlies(11, q, 0, 0), 1);
    reg.InsertDoubtful(5, Position(4, 60, 2), kMask, kParams);
    EXPECT_EQ(reg.FindShortestMatePlies(5, Position(4, 60, 2), kMask, kParams), -1);
}

// The stepping probe reads each entry once; its answers must still be those
// of the definition: Find at plies, then, while it answers a mate, at two
// plies fewer, down to 1.
std::int16_t ShortestMateByDefinition(TAggregatedTemporaryChessboardRegister& reg, WORD plies, const TChessboard& q,
                                      DWORD mask, DWORD params)
{
    // The signed cast turns 254 and 255 into -2 and -1, so one test for r <= 0 covers no mate,
    // doubtful and unknown.
    const auto r = static_cast<signed char>(reg.Find(plies, q, mask, params));
    if (r <= 0 || plies == 1)
        return r;
    // The check for 2 keeps the unsigned subtraction from wrapping to a huge ply count when plies
    // is 0. When the deeper call finds no mate, its zero or negative answer is discarded and the
    // current length stands.
    const std::int16_t d = plies >= 2 ? ShortestMateByDefinition(reg, static_cast<WORD>(plies - 2), q, mask, params) : 0;
    return d > 0 ? d : static_cast<std::int16_t>(plies);
}

// Runs through 6 x 4 x 4 = 96 combinations of the three records, where 0 means that the record is
// left out. Contradictory ones are included, such as a mate in 1 beside no mate in 6, because both
// implementations must agree on them too. Each combination has a position of its own, so no
// earlier record mixes in.
TEST_F(AggregatedRegister, ShortestMatePliesAgreesWithSteppingFindOverEveryStoredState)
{
    int position = 0;
    for (WORD mate : {0, 1, 3, 5, 7, 9}) {
        for (WORD noMate : {0, 2, 4, 6}) {
            for (WORD doubt : {0, 3, 5, 7}) {
                const TChessboard q = NthPosition(position++);
                if (mate)
                    reg.Insert(mate, q, true);
                if (noMate)
                    reg.Insert(noMate, q, false);
                if (doubt)
                    reg.InsertDoubtful(doubt, q, kMask, kParams);
                // The second parameter value has no sub-register, so the same position is also
                // probed without its doubtful record.
                for (WORD plies = 1; plies <= 11; ++plies)
                    for (DWORD params : {kParams, kParams + 1})
                        EXPECT_EQ(reg.FindShortestMatePlies(plies, q, kMask, params),
                                  ShortestMateByDefinition(reg, plies, q, kMask, params))
                            << "mate " << mate << " noMate " << noMate << " doubt " << doubt << " plies " << plies;
            }
        }
    }
}

// A probe skips the sub-register map while no sub-register exists; it must
// see every sub-register from the moment one is made, and none once dropped.
TEST_F(AggregatedRegister, ProbesSeeSubregistersFromCreationUntilTheyAreDropped)
{
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 254);
    reg.InsertDoubtful(5, p, kMask, kParams);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 255);
    TAggregatedTemporaryChessboardRegister scratch;
    scratch.ResizeBuckets(kSmallRegisterBuckets, true);
    // The sub-registers move with the tables, so what each register knows about having any must
    // change hands as well.
    reg.SwapTables(scratch);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 254);
    EXPECT_EQ(scratch.Find(5, p, kMask, kParams), 255);
    reg.SwapTables(scratch);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 255);
    // This mode drops the doubtful records only.
    reg.Clear(-1, true);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 254);
    reg.InsertDoubtful(7, p, kMask, kParams);
    EXPECT_EQ(reg.FindWithAdditionalMoves(5, 3, p, kMask, kParams), 255);
    // Mode 0 also releases the main table's array, so a resize has to follow before the register
    // can store again.
    reg.Clear(0, true);
    reg.ResizeBuckets(kSmallRegisterBuckets, true);
    EXPECT_EQ(reg.FindWithAdditionalMoves(5, 3, p, kMask, kParams), 254);
}

// One thread makes a sub-register per heuristic set and announces each one
// after it is stored; probers must find every announced record.
TEST_F(AggregatedRegister, SubregistersMadeWhileOthersProbeAreFoundOnceStored)
{
    // Every k has parameters of its own, so each insert adds a sub-register to the map while the
    // probers are reading it.
    constexpr int kSets = 200;
    std::atomic<int> stored{0};
    std::atomic<bool> missed{false};
    std::vector<std::thread> probers;
    for (int t = 0; t < 3; ++t) {
        probers.emplace_back([&] {
            while (stored.load() < kSets) {
                // The counter is read before the probes. It is raised only after the insert has
                // returned, and the atomic's default ordering makes that insert visible to a
                // thread that reads the new value, so records 0 to known - 1 must be found.
                const int known = stored.load();
                for (int k = 0; k < known; ++k)
                    if (reg.Find(5, NthPosition(k), kMask, static_cast<DWORD>(k)) != 255)
                        missed = true;
            }
        });
    }
    for (int k = 0; k < kSets; ++k) {
        reg.InsertDoubtful(5, NthPosition(k), kMask, static_cast<DWORD>(k));
        stored.store(k + 1);
    }
    for (auto& th : probers)
        th.join();
    EXPECT_FALSE(missed);
}

// RemoveDoubtful gives up one use while the count is above zero and deletes only when it is
// already zero. Two uses therefore take the count from 2 to 1 to 0 with nothing removed, and the
// third call deletes the five entries. A set that is still in use is passed over by
// RemoveAllIdleDoubtful as well.
TEST_F(AggregatedRegister, UseCountsGuardTheSubregisterOfAHeuristicSet)
{
    for (int i = 0; i < 5; ++i)
        reg.InsertDoubtful(7, NthPosition(i), kMask, kParams);
    reg.AddDoubtfulUse(kMask, kParams);
    reg.AddDoubtfulUse(kMask, kParams);
    EXPECT_EQ(reg.GetDoubtfulUseCount(kMask, kParams), 2);
    EXPECT_EQ(reg.RemoveDoubtful(kMask, kParams), 0u);
    EXPECT_EQ(reg.RemoveAllIdleDoubtful(), 0u);
    EXPECT_EQ(reg.RemoveDoubtful(kMask, kParams), 0u);
    EXPECT_EQ(reg.GetSubregistersCount(), 5u);
    EXPECT_EQ(reg.RemoveDoubtful(kMask, kParams), 5u);
    EXPECT_EQ(reg.GetSubregistersCount(), 0u);
    EXPECT_EQ(reg.GetDoubtfulUseCount(kMask, kParams), 0);
    // The emptied sub-register stays, ready for the next pass.
    EXPECT_EQ(reg.m_Subregisters.size(), 1u);
    reg.InsertDoubtful(7, p, kMask, kParams);
    EXPECT_EQ(reg.Find(7, p, kMask, kParams), 255);
    // The insert above added no use, so the set counts as idle and its one entry goes.
    EXPECT_EQ(reg.RemoveAllIdleDoubtful(), 1u);
}

// With no room allowed, a doubtful insert is dropped without an error and the next probe answers
// unknown.
TEST_F(AggregatedRegister, LimitZeroStoresNothingDoubtful)
{
    reg.SetEntryLimit(0);
    reg.InsertDoubtful(7, p, kMask, kParams);
    EXPECT_EQ(reg.GetCount(), 0u);
    EXPECT_EQ(reg.Find(7, p, kMask, kParams), 254);
}

// Mode -1 removes the doubtful records but keeps the verdicts and the use counts, since a searcher
// that registered its use still has to give it back. Mode 0 removes everything, the table's array
// included.
TEST_F(AggregatedRegister, ClearModes)
{
    reg.Insert(5, p, true);
    reg.InsertDoubtful(7, p, kMask, kParams);
    reg.AddDoubtfulUse(kMask, kParams);
    reg.Clear(-1, true);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 1);
    EXPECT_EQ(reg.Find(3, p, kMask, kParams), 254);
    EXPECT_EQ(reg.GetSubregistersCount(), 0u);
    EXPECT_EQ(reg.GetDoubtfulUseCount(kMask, kParams), 1);

    reg.InsertDoubtful(7, p, kMask, kParams);
    reg.Clear(0, true);
    EXPECT_EQ(reg.GetCount(), 0u);
    EXPECT_FALSE(reg.m_Table.HasArray());
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 254);
    reg.Insert(5, p, true); // nothing to store into before a resize
    EXPECT_EQ(reg.GetCount(), 0u);
    // The resize supplies an array again, after which inserts take effect.
    reg.ResizeBuckets(kLargeRegisterBuckets, true);
    reg.Insert(5, p, true);
    EXPECT_EQ(reg.Find(5, p, kMask, kParams), 1);
}

// Removing up to 5 plies takes the mate at 5, the no-mate at 4 and the doubtful record at 3, three
// in all. The mate at 7 stays because it is longer, and the doubtful record at 5 stays because
// doubtful records are spared up to two plies sooner.
TEST_F(AggregatedRegister, RemoveNMoversSparesTheDoubtfulSideTwoPliesLonger)
{
    reg.Insert(5, Position(4, 60, 1), true);
    reg.Insert(7, Position(4, 60, 2), true);
    reg.Insert(4, Position(4, 60, 3), false);
    reg.InsertDoubtful(5, Position(4, 60, 4), kMask, kParams);
    reg.InsertDoubtful(3, Position(4, 60, 5), kMask, kParams);
    EXPECT_EQ(reg.RemoveNMovers(5), 3u);
    EXPECT_EQ(reg.GetCount(), 2u);
    EXPECT_EQ(reg.Find(7, Position(4, 60, 2), 0, 0), 1);
    EXPECT_EQ(reg.Find(5, Position(4, 60, 4), kMask, kParams), 255);
    EXPECT_EQ(reg.GetSubregistersCount(), 1u);
}

// Offers four times as many positions as the limit allows, at 3 to 25 plies. The purge has to free
// room again and again without losing the long results, which cost the most to compute again.
TEST_F(AggregatedRegister, PurgeKeepsTheCountAtOrUnderTheLimit)
{
    const DWORD limit = 30000;
    reg.SetEntryLimit(limit);
    DWORD highest = 0;
    int stored = 0;
    // The searches' pattern: purge when full, store only below the limit.
    for (int i = 0; i < 120000; ++i) {
        // The count is read again after the purge because a purge need not free anything; a
        // position that still finds no room is skipped.
        if (reg.GetCount() >= limit) {
            reg.EmptySomeDataWhenRegisterFull(false);
            if (reg.GetCount() >= limit)
                continue;
        }
        const WORD plies = static_cast<WORD>(3 + 2 * (i % 12));
        reg.Insert(plies, NthPosition(i), (i & 1) != 0);
        ++stored;
        highest = std::max(highest, reg.GetCount());
    }
    EXPECT_LE(highest, limit);
    // More inserts than the limit can only have happened if the purge made room.
    EXPECT_GT(stored, static_cast<int>(limit));
    // The longest sub-problems are the last to go.
    int longest = 0, shortest = 0;
    for (const auto& [key, counters] : regtest::Contents(reg)) {
        // An entry counts at the longer of its mate and no-mate lengths. The short group spans two
        // levels, 3 and 5, and must still end up smaller than the single level 25.
        const WORD level = std::max(counters.first, counters.second);
        longest += level == 25;
        shortest += level <= 5;
    }
    EXPECT_GT(longest, 0);
    EXPECT_LT(shortest, longest);
}

// Fills the register exactly to its limit with 3000 entries at each of 3, 5, 7 and 9 plies. The
// purge must free at least a fifth, which leaves 9600 or fewer.
TEST_F(AggregatedRegister, PurgeDropsShortEntriesFirstAndStopsStoringThem)
{
    const DWORD limit = 12000;
    reg.SetEntryLimit(limit);
    for (int i = 0; i < static_cast<int>(limit); ++i)
        reg.Insert(static_cast<WORD>(3 + 2 * (i % 4)), NthPosition(i), true); // plies 3, 5, 7, 9
    ASSERT_EQ(reg.GetCount(), limit);
    reg.EmptySomeDataWhenRegisterFull(false);
    // 3000 three-ply entries are not a third of the limit: short entries are off.
    EXPECT_FALSE(reg.StoresShortPositions());
    EXPECT_LE(reg.GetCount(), limit - limit / 5);
    // Position 3 was stored at 9 plies and survives; position 0 was stored at 3 and is gone.
    EXPECT_EQ(reg.Find(9, NthPosition(3), 0, 0), 1);
    EXPECT_EQ(reg.Find(3, NthPosition(0), 0, 0), 254);
    // Once short entries are off, an insert at 3 plies is ignored, so the space just freed isn't
    // filled with them again.
    reg.Insert(3, NthPosition(0), true);
    EXPECT_EQ(reg.Find(3, NthPosition(0), 0, 0), 254);
}

// The purge drops idle sub-registers before it touches the verdicts. The 5000 idle records are
// enough here, so it stops early: the 100 entries at 3 plies stay, and short positions are still
// accepted.
TEST_F(AggregatedRegister, PurgeEndsAfterIdleSubregistersFreedEnough)
{
    reg.SetEntryLimit(100000);
    for (int i = 0; i < 5000; ++i)
        reg.InsertDoubtful(7, NthPosition(i), kMask, kParams);
    reg.AddDoubtfulUse(kMask, kParams);
    reg.RemoveDoubtful(kMask, kParams); // idle now
    for (int i = 0; i < 100; ++i)
        reg.Insert(3, NthPosition(i), true);
    reg.EmptySomeDataWhenRegisterFull(false);
    EXPECT_EQ(reg.GetSubregistersCount(), 0u);
    EXPECT_EQ(reg.GetCount(), 100u);
    EXPECT_TRUE(reg.StoresShortPositions());
}

// With 100 entries under a limit of 1000 there is nothing to gain, so passing true must change
// nothing, even though entries at 5 plies are among the first that a purge by level removes.
TEST_F(AggregatedRegister, AggressivePurgeLeavesARegisterWithRoom)
{
    reg.SetEntryLimit(1000);
    for (int i = 0; i < 100; ++i)
        reg.Insert(5, NthPosition(i), true);
    reg.EmptySomeDataWhenRegisterFull(true);
    EXPECT_EQ(reg.GetCount(), 100u);
}

// SwapTables exchanges the main tables, the sub-registers and their use counts, but not the bucket
// count used for sub-registers; Swap exchanges that too. Each sub-register points back to its
// owner, and after either call that pointer must name the register which now holds it.
TEST_F(AggregatedRegister, SwapExchangesContentsAndRebindsSubregisters)
{
    TAggregatedTemporaryChessboardRegister other;
    other.ResizeBuckets(kLargeRegisterBuckets, true);
    other.Insert(9, Position(4, 60, 7), false);
    reg.Insert(5, p, true);
    reg.InsertDoubtful(7, p, kMask, kParams);
    reg.AddDoubtfulUse(kMask, kParams);

    reg.SwapTables(other);
    EXPECT_EQ(other.Find(5, p, kMask, kParams), 1);
    EXPECT_EQ(other.GetSubregistersCount(), 1u);
    EXPECT_EQ(other.GetDoubtfulUseCount(kMask, kParams), 1);
    EXPECT_EQ(other.m_Subregisters.begin()->second->m_pOwner, &other);
    EXPECT_EQ(reg.Find(9, Position(4, 60, 7), 0, 0), 0);
    EXPECT_EQ(reg.GetCount(), 1u);
    EXPECT_EQ(reg.m_nSubregisterBuckets, kSmallRegisterBuckets) << "not part of the tables";

    reg.Swap(other);
    // The mate at 5 can't answer for 3 plies, so 255 shows that the doubtful record has come back
    // too.
    EXPECT_EQ(reg.Find(3, p, kMask, kParams), 255);
    EXPECT_EQ(reg.m_nSubregisterBuckets, kLargeRegisterBuckets);
    EXPECT_EQ(reg.m_Subregisters.begin()->second->m_pOwner, &reg);
    EXPECT_EQ(other.GetCount(), 1u);
}

// Four threads store and purge the same positions, which they visit in different orders. There are
// 30000 positions for a limit of 20000, so purges happen in the middle of the run.
TEST_F(AggregatedRegister, ConcurrentSearchersSeeConsistentAnswers)
{
    reg.SetEntryLimit(20000);
    std::vector<std::thread> threads;
    std::atomic<bool> wrong{false};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                const TChessboard q = NthPosition((i * 7 + t * 13) % 30000);
                // The check and the insert are separate steps, so several threads can pass the
                // check together and go slightly over the limit. That is why the test asserts
                // consistent counts and not the limit itself.
                if (reg.GetCount() >= reg.GetEntryLimit()) {
                    reg.EmptySomeDataWhenRegisterFull(false);
                    continue;
                }
                // Mates are stored at 9 plies only, so any answer 1 holds from 9 up.
                reg.Insert(9, q, true);
                if (reg.Find(7, q, 0, 0) == 1)
                    wrong = true;
                if (i % 3 == 0)
                    reg.InsertDoubtful(5, q, kMask, static_cast<DWORD>(t));
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(wrong);
    // The count is kept up to date by inserts and purges, while Contents walks the stored entries;
    // an update lost between threads would make them differ.
    EXPECT_EQ(reg.GetCount(), regtest::Contents(reg).size());
}

// Writers store a mate in 5 plies, a no-mate in 3 plies and a doubt at 7
// plies for every position while readers probe them: each answer must be
// one that some mix of those stores gives, an answer once seen must stay,
// and at the end every store must be found.
TEST_F(AggregatedRegister, ReadersOnlySeeAnswersThatWereStored)
{
    constexpr int kPositions = 3000;
    std::atomic<int> writersLeft{3};
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kPositions; ++i)
            reg.Insert(5, NthPosition(i), true);
        --writersLeft;
    });
    threads.emplace_back([&] {
        // Goes backwards, so that this writer and the mate writer, which starts at the other end,
        // come upon entries the other has already made.
        for (int i = kPositions - 1; i >= 0; --i)
            reg.Insert(3, NthPosition(i), false);
        --writersLeft;
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kPositions; i += 2)
            reg.InsertDoubtful(7, NthPosition(i), kMask, kParams);
        --writersLeft;
    });
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            // What this reader has already seen for each position. Nothing is removed in this
            // test, so an answer that disappears again is an error.
            std::vector<char> sawMate(kPositions, 0);
            std::vector<char> sawNoMate(kPositions, 0);
            // The body runs at least once, even if the writers have finished before this reader
            // starts.
            do {
                for (int i = t; i < kPositions; i += 3) {
                    const TChessboard q = NthPosition(i);
                    const BYTE at5 = reg.Find(5, q, 0, 0);
                    const BYTE at3 = reg.Find(3, q, 0, 0);
                    const BYTE at7 = reg.Find(7, q, kMask, kParams);
                    const std::int16_t shortest = reg.FindShortestMatePlies(9, q, 0, 0);
                    // The mate at 5 can't answer for 3 or 4 plies, and the no-mate at 3 can't
                    // answer for 4 or more. So 4 plies stays unknown throughout, and the shortest
                    // mate is either 5 or unknown. At 7 plies the doubtful record may show until
                    // the mate is stored.
                    if ((at5 != 1 && at5 != 254) || (at3 != 0 && at3 != 254) || (at7 != 1 && at7 != 255 && at7 != 254) ||
                        (shortest != 5 && shortest != -2) || reg.Find(4, q, 0, 0) != 254)
                        wrong = true;
                    // Compared with the notes of earlier passes before they are updated. Once the
                    // mate was seen, 7 plies must answer 1 as well, because a verdict goes before
                    // a doubtful record.
                    if ((sawMate[i] && (at5 != 1 || at7 != 1)) || (sawNoMate[i] && at3 != 0))
                        wrong = true;
                    sawMate[i] = sawMate[i] || at5 == 1;
                    sawNoMate[i] = sawNoMate[i] || at3 == 0;
                }
            } while (writersLeft.load() > 0 && !wrong);
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(wrong);
    for (int i = 0; i < kPositions; ++i) {
        const TChessboard q = NthPosition(i);
        ASSERT_EQ(reg.Find(5, q, 0, 0), 1) << i;
        ASSERT_EQ(reg.Find(3, q, 0, 0), 0) << i;
        ASSERT_EQ(reg.Find(9, q, kMask, kParams), 1) << i;
        ASSERT_EQ(reg.FindInSubregisterRange(7, 9, q, kMask, kParams), (i % 2 == 0) ? 0 : 255) << i;
    }
    // Mate and no-mate share one entry per position, which makes 3000, and every second position
    // adds a doubtful one: 3000 + 1500 = 4500.
    EXPECT_EQ(reg.GetCount(), static_cast<DWORD>(kPositions + (kPositions + 1) / 2));
}

// Searchers probe and store while another thread runs the maintenance the
// solve entry and the purge do; the counts must still match the contents.
TEST_F(AggregatedRegister, MaintenanceWhileSearchingKeepsCountsExact)
{
    // The searchers use 9000 positions and don't check for room, so the purges on the other thread
    // have real work to do.
    reg.SetEntryLimit(6000);
    std::atomic<bool> stop{false};
    std::vector<std::thread> searchers;
    for (int t = 0; t < 3; ++t) {
        searchers.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                const TChessboard q = NthPosition((i * 11 + t * 17) % 9000);
                const DWORD params = static_cast<DWORD>(i % 4);
                reg.Insert(static_cast<WORD>(3 + 2 * (i % 5)), q, (i & 1) != 0);
                reg.InsertDoubtfulEx(static_cast<WORD>(3 + 2 * (i % 4)), q, kMask, params, (i % 3) != 0);
                reg.Find(7, q, kMask, params);
                reg.FindInSubregisterRange(5, 7, q, kMask, params);
                reg.FindShortestMatePlies(9, q, kMask, params);
            }
        });
    }
    std::thread maintenance([&] {
        for (int round = 0; !stop; ++round) {
            const DWORD params = static_cast<DWORD>(round % 4);
            // One use is added, the first removal gives it back and the second one deletes the
            // records, so each round empties a sub-register that the searchers may be filling.
            reg.AddDoubtfulUse(kMask, params);
            reg.RemoveDoubtful(kMask, params);
            reg.RemoveDoubtful(kMask, params);
            reg.RemoveNMovers(static_cast<WORD>(3 + round % 6));
            if (round % 7 == 0)
                reg.Clear(-1, true);
            reg.EmptySomeDataWhenRegisterFull(round % 2 == 0);
            std::this_thread::yield();
        }
    });
    for (auto& th : searchers)
        th.join();
    // Set only after the searchers have been joined, so maintenance runs beside them to the end.
    stop = true;
    maintenance.join();
    // The total of doubtful entries is kept apart from the counts of the single sub-registers, so
    // the sum checks that the two haven't drifted apart.
    DWORD subEntries = 0;
    for (const auto& [key, sub] : reg.m_Subregisters)
        subEntries += sub->GetCount();
    EXPECT_EQ(reg.GetSubregistersCount(), subEntries);
    EXPECT_EQ(reg.GetCount(), regtest::Contents(reg).size());
}

// An analysis sets the register aside and resizes it while the user's command
// to delete the temporary data clears it on another thread: the contents and
// the counts still agree afterwards.
TEST_F(AggregatedRegister, SwapsAndResizesBesideAClearOnAnotherThreadKeepCountsExact)
{
    std::atomic<bool> stop{false};
    std::thread analysis([&] {
        for (int i = 0; i < 400; ++i) {
            TAggregatedTemporaryChessboardRegister scratch;
            scratch.ResizeBuckets(kSmallRegisterBuckets, false);
            // The other thread's clear may have released the array, so the register is resized
            // before it is set aside.
            reg.ResizeBuckets(kSmallRegisterBuckets, true);
            reg.SwapTables(scratch);
            const TChessboard q = NthPosition(i % 500);
            reg.Insert(5, q, true);
            reg.InsertDoubtful(7, q, kMask, static_cast<DWORD>(i % 3));
            // Brings the original tables back; what was stored in between goes with scratch at the
            // end of the round.
            reg.SwapTables(scratch);
            reg.Insert(7, q, (i & 1) != 0);
            reg.InsertDoubtful(9, q, kMask, static_cast<DWORD>(i % 3));
        }
        stop = true;
    });
    std::thread command([&] {
        while (!stop) {
            reg.Clear(0, true);
            reg.ResizeBuckets(kSmallRegisterBuckets, true);
            std::this_thread::yield();
        }
    });
    analysis.join();
    command.join();
    // A swap can fall between the other thread's clear and its resize and later bring back a table
    // without an array, so the register is given one before it is counted.
    reg.ResizeBuckets(kSmallRegisterBuckets, true);
    DWORD subEntries = 0;
    for (const auto& [key, sub] : reg.m_Subregisters)
        subEntries += sub->GetCount();
    EXPECT_EQ(reg.GetSubregistersCount(), subEntries);
    EXPECT_EQ(reg.GetCount(), regtest::Contents(reg).size());
}

// Both levels write to the log: the aggregated register when it starts, and the main table when it
// is done, with the counts left after the removal. The only entry had 3 plies, so both counts are
// 0.
TEST_F(AggregatedRegister, InformationLogRecordsRemovals)
{
    regtest::TScratchFolder folder;
    regtest::TSettingsGuard settings;
    TRegisterSettings s = GetRegisterSettings();
    s.bRegisterInfoLog = true;
    SetRegisterSettings(s);
    reg.Insert(3, p, true);
    reg.RemoveNMovers(3);
    std::ifstream in(folder.Path() / "registerInfo.log");
    // The parentheses around the first iterator keep this line from being parsed as a function
    // declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("TAggregatedTemporaryChessboardRegister::RemoveNMovers start., msg params: 3, 0\n"), std::string::npos);
    EXPECT_NE(all.find("TTemporaryChessboardRegister::RemoveNMovers complete., msg params: 3, 0\n\t\t\tElementsIn= 0, DoubtfulElementsIn=0\n"),
              std::string::npos);
}

// A resize to another bucket count keeps every entry of the main table and
// of the sub-registers where it can be found again; without keep it empties.
TEST_F(AggregatedRegister, ResizingKeepsTheEntriesAtAnyBucketCount)
{
    // Stores verdicts at 5, 7, 9 and 11 plies, with every third one a no-mate, and gives every
    // fifth position a doubtful record, which makes 60.
    for (int i = 0; i < 300; ++i) {
        reg.Insert(static_cast<WORD>(5 + 2 * (i % 4)), NthPosition(i), i % 3 != 0);
        if (i % 5 == 0)
            reg.InsertDoubtful(9, NthPosition(i), kMask, kParams);
    }
    const regtest::TContents before = regtest::Contents(reg);
    const DWORD count = reg.GetCount(), doubtful = reg.GetSubregistersCount();
    ASSERT_EQ(doubtful, 60u);
    // Covers growing and shrinking. With a single bucket all 300 entries share one chain, and the
    // growth after that has to spread them out again.
    for (const DWORD buckets : {kLargeRegisterBuckets, DWORD{1}, DWORD{64}, kSmallRegisterBuckets}) {
        reg.ResizeBuckets(buckets, true);
        EXPECT_EQ(reg.m_Table.m_nCount, buckets);
        EXPECT_EQ(regtest::Contents(reg), before) << buckets;
        EXPECT_EQ(reg.GetCount(), count) << buckets;
        EXPECT_EQ(reg.GetSubregistersCount(), doubtful) << buckets;
        for (int i = 0; i < 300; ++i) {
            const TChessboard q = NthPosition(i);
            // Contents lists whatever is stored, wherever it lies, while Entry looks a position up
            // in its bucket. An entry moved to the wrong bucket would pass the comparison above
            // and fail here. The 0 in the key selects the main table.
            EXPECT_EQ(regtest::Entry(reg.m_Table, q), before.at({0, std::string(reinterpret_cast<const char*>(q.m_aBoard), 64)}))
                << buckets << " " << i;
        }
        // Position 0 holds a no-mate at 5, which doesn't reach 9 plies, so the answer has to come
        // from the resized sub-register.
        EXPECT_EQ(reg.Find(9, NthPosition(0), kMask, kParams), 255) << buckets;
    }
    reg.ResizeBuckets(kLargeRegisterBuckets, false);
    EXPECT_EQ(reg.GetCount(), 0u);
    EXPECT_EQ(reg.GetSubregistersCount(), 0u);
    EXPECT_TRUE(regtest::Contents(reg).empty());
}

// The purge removes the short sub-problems level by level: n, then n - 1.
TEST_F(AggregatedRegister, InformationLogShowsThePurgeLevelsInOrder)
{
    regtest::TScratchFolder folder;
    regtest::TSettingsGuard settings;
    TRegisterSettings s = GetRegisterSettings();
    s.bRegisterInfoLog = true;
    SetRegisterSettings(s);
    reg.EmptySomeDataWhenRegisterFull(false);
    std::ifstream in(folder.Path() / "registerInfo.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t five = all.find("TAggregatedTemporaryChessboardRegister::RemoveNMovers start., msg params: 5, 0\n");
    const std::size_t four = all.find("TAggregatedTemporaryChessboardRegister::RemoveNMovers start., msg params: 4, 0\n");
    // Both are checked before the comparison, because a missing second line would give npos, the
    // largest value, and the order test would pass.
    ASSERT_NE(five, std::string::npos) << all;
    ASSERT_NE(four, std::string::npos) << all;
    EXPECT_LT(five, four);
    // Level 5 must be complete before level 4 starts. A missing line fails here by itself, since
    // npos isn't less than a real offset.
    EXPECT_LT(all.find("TAggregatedTemporaryChessboardRegister::RemoveNMovers complete., msg params: 5, 0\n"), four);
}

} // namespace
