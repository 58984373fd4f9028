/*
 * Exercises the node count cache, the move count list and the move timer through a problem object.
 * A cache hit shows in the run's node counter, which grows by the stored count, so the tests check
 * the counter as well as the returned flag. Timers append entries to a list when their scope ends,
 * and flushing that list fills the problem's marked moves and move count map.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/ticks.h"
#include "problems/chess_problem.h"

namespace {

// Zeroing the squares makes two boards built from the same arguments match square for square, so
// they yield the same cache key.
TChessboard BoardWith(BYTE square, BYTE man)
{
    TChessboard b;
    std::memset(b.m_aBoard, 0, sizeof b.m_aBoard);
    b.m_aBoard[square] = man;
    return b;
}

// The origin square is fixed, so replies differ only in their destination, which the tests use to
// identify them.
TMove Reply(BYTE to) { return TMove{60, to, 0, 0}; }

} // namespace

TEST(NodeCountCache, StoresOverwritesAndIgnoresZero)
{
    TChessProblem p;
    const TChessboard b = BoardWith(4, 6);
    p.StoreNodeCountInCache(b, 0x10, 7, 0);
    EXPECT_EQ(p.Run().m_nodeCountCache->PositionCount(), 0u);
    p.StoreNodeCountInCache(b, 0x10, 7, 40);
    // A second store under the same key replaces the first: the lookup below adds 25, not 40 or
    // 65, and there is still one position.
    p.StoreNodeCountInCache(b, 0x10, 7, 25);
    EXPECT_EQ(p.Run().m_nodeCountCache->PositionCount(), 1u);
    EXPECT_TRUE(p.FindNodeCountInCache(b, 0x10, 7));
    EXPECT_EQ(p.Run().m_counters.Nodes(), 25u);
    p.ClearNodeCountCache();
    EXPECT_FALSE(p.FindNodeCountInCache(b, 0x10, 7));
}

TEST(NodeCountCache, KeyIsMaskParamsAndSquaresOnly)
{
    TChessProblem p;
    TChessboard b = BoardWith(4, 6);
    b.m_shPliesLeft = 5;
    p.StoreNodeCountInCache(b, 0x10, 7, 30);
    // Each of these three lookups changes one part of the key, and a miss must leave the node
    // counter at 0.
    EXPECT_FALSE(p.FindNodeCountInCache(b, 0x20, 7));
    EXPECT_FALSE(p.FindNodeCountInCache(b, 0x10, 8));
    EXPECT_FALSE(p.FindNodeCountInCache(BoardWith(5, 6), 0x10, 7));
    EXPECT_EQ(p.Run().m_counters.Nodes(), 0u);
    // Another ply count, hence the other side to move: the squares alone decide.
    TChessboard other = b;
    other.m_shPliesLeft = 8;
    EXPECT_TRUE(p.FindNodeCountInCache(other, 0x10, 7));
    EXPECT_EQ(p.Run().m_counters.Nodes(), 30u);
    EXPECT_EQ(p.Run().m_counters.MeasuredNodes(), 0u); // the plain lookup leaves the measuring counter
    EXPECT_TRUE(p.FindNodeCountInCacheCounted(b, 0x10, 7));
    EXPECT_EQ(p.Run().m_counters.Nodes(), 60u);
    EXPECT_EQ(p.Run().m_counters.MeasuredNodes(), 30u);
}

TEST(NodeCountCache, ConcurrentStoresAndLookupsStayConsistent)
{
    TChessProblem p;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&p, t] {
            for (int i = 0; i < 2000; ++i) {
                // Mask and man both depend on t, so no two threads share a key. Each thread cycles
                // through 64 squares, which gives 4 * 64 = 256 positions however often they are
                // stored again.
                const TChessboard b = BoardWith(static_cast<BYTE>(i % 64), static_cast<BYTE>(1 + t));
                p.StoreNodeCountInCache(b, static_cast<DWORD>(t), 1, 3);
                p.FindNodeCountInCache(b, static_cast<DWORD>(t), 1);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(p.Run().m_nodeCountCache->PositionCount(), 4u * 64u);
    // Each lookup follows its own thread's store of the same key, so all 8,000 must hit and add 3
    // each, 24,000 in total. A lost counter update would make the sum smaller.
    EXPECT_EQ(p.Run().m_counters.Nodes(), 4u * 2000u * 3u);
}

TEST(MoveCountList, FlushChoosesTheMostStubbornDefence)
{
    struct Entry {
        std::int64_t nodes;
        std::uint32_t ms;
        bool quick;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int marked; // index of the marked reply, -1 none
    };
    // The largest node count alone does not decide: in the first case 7 nodes are marked over 10,
    // and in the fourth 2 nodes that took 200 ms win over 31 that took 12.
    const Case cases[] = {
        {"a later lead by nodes ends the phase leader", {{10, 0, true}, {5, 0, false}, {7, 0, true}}, 2},
        {"entry 0 does not end the phase", {{100, 0, false}, {3, 0, false}}, 1},
        {"few nodes that took long: the slowest", {{20, 10, true}, {8, 90, false}}, 1},
        {"the slowest beats a fast node leader", {{30, 40, false}, {31, 12, true}, {2, 200, true}}, 2},
        {"no nodes: nothing marked", {{0, 5, false}, {0, 9, false}}, -1},
    };
    for (const Case& c : cases) {
        TChessProblem p;
        // The flush must drop this stale key in every case, even when it marks nothing.
        p.GetMoveCountMap()[99] = 1; // left from an earlier run
        TMoveCountList list;
        list.pProblem = &p;
        // Destination 50 + i encodes the entry's index, so the marked move can be traced back to
        // its entry.
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            list.entries.push_back({Reply(static_cast<BYTE>(50 + i)), c.entries[i].nodes, c.entries[i].ms,
                                    c.entries[i].quick});
        EXPECT_TRUE(list.FlushToProblem()) << c.name;
        EXPECT_TRUE(list.entries.empty()) << c.name;
        EXPECT_EQ(p.GetMoveCountMap().count(99), 0u) << c.name;
        if (c.marked < 0) {
            EXPECT_TRUE(p.GetMarkedMoves().empty()) << c.name;
            EXPECT_TRUE(p.GetMoveCountMap().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(p.GetMarkedMoves().size(), 1u) << c.name;
        EXPECT_EQ(p.GetMarkedMoves()[0].to, 50 + c.marked) << c.name;
        EXPECT_EQ(p.GetMoveCountMap().at(MoveCountKey(Reply(static_cast<BYTE>(50 + c.marked)))),
                  static_cast<std::uint64_t>(c.entries[c.marked].nodes))
            << c.name;
    }
}

TEST(MoveCountList, ALostEntryEndsTheFlushWithoutAMark)
{
    TChessProblem p;
    TMoveCountList list;
    list.pProblem = &p;
    list.entries.push_back({Reply(50), 40, 3, false});
    // With this flag set, even an entry with 40 nodes is not marked. The failed flush still
    // empties the list and resets the flag, so nothing carries over to the next use.
    list.bOutOfMemory = true;
    EXPECT_FALSE(list.FlushToProblem());
    EXPECT_TRUE(p.GetMarkedMoves().empty());
    EXPECT_TRUE(list.entries.empty());
    EXPECT_FALSE(list.bOutOfMemory);
}

TEST(MoveTimer, AppendsTheNodesAndTimeOfItsReplyUnlessDiscarded)
{
    TChessProblem p;
    TMoveCountList list;
    list.pProblem = &p;
    p.Run().m_counters.ResetMeasuredNodes();
    // These 100 nodes precede the timer, so its entry must hold only the difference, 117 - 100 =
    // 17.
    p.Run().m_counters.AddMeasuredNodes(100);
    {
        TMoveTimer timer(Reply(51), &p, &list);
        p.Run().m_counters.AddMeasuredNodes(17);
        timer.bQuickMate = true;
        // As if started 0xFFFF0000 ms ago: the 32-bit tick count has wrapped meanwhile
        // unless it now stands above that.
        timer.nStartTick = platform::GetTickCount32() - 0xFFFF0000u;
    }
    {
        TMoveTimer timer(Reply(52), &p, &list);
        timer.bDiscard = true;
    }
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].move.to, 51);
    EXPECT_EQ(list.entries[0].nNodes, 17);
    EXPECT_TRUE(list.entries[0].bQuickMate);
    // A lower bound, because the tick count may advance between setting the start and the end of
    // the timer's scope.
    EXPECT_GE(list.entries[0].nMilliseconds, 0xFFFF0000u);
}
