#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/system_info.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"

namespace {

void CountNodes(TNodeCounter& counter, int n)
{
    for (int i = 0; i < n; ++i)
        CountSearchNode(counter);
}

std::uintptr_t LineOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p) / platform::kCacheLineSize; }

} // namespace

TEST(NodeCounting, AThreadOutsideABatchPostsEveryNodeAtOnce)
{
    TNodeCounter counter{10};
    CountNodes(counter, 3);
    EXPECT_EQ(counter.Read(), 13u);
    CountSearchNodes(counter, 40);
    EXPECT_EQ(counter.Read(), 53u);
}

TEST(NodeCounting, ABatchPostsWholeBatchesAndTheRestWhenItEnds)
{
    TNodeCounter counter{0};
    TNodeCounter other{0};
    {
        TNodeCountBatch batch(&counter);
        CountNodes(counter, 1000);
        EXPECT_LT(counter.Read(), 1000u);
        EXPECT_GT(counter.Read(), 0u);
        // Counts for another counter are not held back.
        CountNodes(other, 5);
        EXPECT_EQ(other.Read(), 5u);
    }
    EXPECT_EQ(counter.Read(), 1000u);
    // After the scope the thread posts at once again.
    CountNodes(counter, 1);
    EXPECT_EQ(counter.Read(), 1001u);
}

TEST(NodeCounting, WorkersInBatchesAddUpExactly)
{
    TNodeCounter counter{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&counter, t] {
            TNodeCountBatch batch(&counter);
            CountNodes(counter, 10000 + t);
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(counter.Read(), 8u * 10000u + 28u);
}

// Table: the uncounted search runs with or without a batch, and counts fewer
// or more nodes than one batch holds.
TEST(NodeCounting, AnUncountedSearchTakesBackOnlyItsOwnNodes)
{
    struct Case {
        bool bBatched;
        int before;
        int inside;
    };
    const Case cases[] = {{false, 7, 5}, {false, 0, 3000}, {true, 7, 5}, {true, 100, 3000}, {true, 255, 1}};
    for (const Case& c : cases) {
        TNodeCounter counter{0};
        std::atomic<bool> bInside{false};
        std::atomic<bool> bOtherDone{false};
        std::thread other([&] {
            while (!bInside.load())
                std::this_thread::yield();
            CountNodes(counter, 777);
            bOtherDone.store(true);
        });
        {
            const TNodeCountBatch batch(c.bBatched ? &counter : nullptr);
            CountNodes(counter, c.before);
            const TUncountedNodes uncounted(&counter);
            CountNodes(counter, c.inside);
            bInside.store(true);
            while (!bOtherDone.load())
                std::this_thread::yield();
            uncounted.Restore();
            CountNodes(counter, 2);
        }
        other.join();
        EXPECT_EQ(counter.Read(), static_cast<std::uint64_t>(c.before + 777 + 2))
            << "batched " << c.bBatched << " before " << c.before << " inside " << c.inside;
    }
}

TEST(NodeCounting, NestedUncountedSearchesAreTakenBackOnce)
{
    TNodeCounter counter{0};
    CountNodes(counter, 4);
    const TUncountedNodes outer(&counter);
    CountNodes(counter, 10);
    {
        const TUncountedNodes inner(&counter);
        CountNodes(counter, 20);
        inner.Restore();
    }
    EXPECT_EQ(counter.Read(), 14u);
    outer.Restore();
    EXPECT_EQ(counter.Read(), 4u);
}

// Every node of every thread reads the control block, and the worker threads
// add to the counters: the block has a cache line to itself, and the counters
// share theirs only with members that no search reads.
TEST(NodeCounting, TheCountersAndTheSchedulerBlockKeepApartFromWhatSearchesRead)
{
    const auto problem = std::make_unique<TChessProblem>();
    const TChessProblem& p = *problem;
    const TSolveRun& run = p.Run();
    const std::uintptr_t state = LineOf(&run.m_schedulerState);
    const char* counters = reinterpret_cast<const char*>(&run.m_counters);
    const std::uintptr_t nodes = LineOf(counters);
    EXPECT_EQ(LineOf(reinterpret_cast<const char*>(&run.m_schedulerState) + sizeof run.m_schedulerState - 1), state);
    EXPECT_NE(LineOf(&run.m_nodeCountCache), state);
    EXPECT_NE(state, nodes);
    // The counters' record starts a line and fills its last one: nothing else shares them.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(counters) % platform::kCacheLineSize, 0u);
    EXPECT_EQ(sizeof run.m_counters % platform::kCacheLineSize, 0u);
    // The searches read these on every node or every verdict.
    EXPECT_NE(LineOf(&run.m_bSchedulerOff), nodes);
    EXPECT_NE(LineOf(&run.m_bPassWithoutHeuristics), nodes);
    EXPECT_NE(LineOf(&run.Mode().m_bHasMoveHistory), nodes);
    EXPECT_NE(LineOf(&run.m_census), nodes);
    EXPECT_NE(LineOf(&p.m_bySolveFlags), nodes);
    EXPECT_NE(LineOf(&p.m_byKeyLineFile), nodes);
    EXPECT_NE(LineOf(&p.m_bySchedulerLevels), nodes);
    EXPECT_NE(LineOf(&p.m_bFullSearch), nodes);
}

namespace {

struct TLookTally {
    int afterPosts = 0;
    int beforeWaits = 0;
};

void TallyPost(void* tally) { ++static_cast<TLookTally*>(tally)->afterPosts; }
void TallyWait(void* tally) { ++static_cast<TLookTally*>(tally)->beforeWaits; }

} // namespace

// A thread's looks: one after each post of its batch (every 256 nodes of the
// batched counter, none for nodes posted at once), one before each wait for
// helpers; an inner scope's looks replace the outer's until it ends, by an
// exception too, and no look is left once the outer scope ends.
TEST(NodeCounting, TheThreadsLooksComeAfterEachBatchPostAndBeforeEachWaitForItsScope)
{
    TNodeCounter counter{0};
    TNodeCounter other{0};
    TLookTally outer;
    TLookTally inner;
    {
        TNodeCountBatch batch(&counter);
        const TLookAfterNodePosts looks(&TallyPost, &TallyWait, &outer);
        CountNodes(counter, 1000); // three posts of 256
        CountNodes(other, 600);    // posted at once: no batch, no look
        NoteLongWaitAhead();
        EXPECT_EQ(outer.afterPosts, 3);
        EXPECT_EQ(outer.beforeWaits, 1);
        try {
            const TLookAfterNodePosts nested(&TallyPost, &TallyWait, &inner);
            CountNodes(counter, 256);
            NoteLongWaitAhead();
            throw 1;
        } catch (int) {
        }
        EXPECT_EQ(inner.afterPosts, 1);
        EXPECT_EQ(inner.beforeWaits, 1);
        CountNodes(counter, 256);
        NoteLongWaitAhead();
        EXPECT_EQ(outer.afterPosts, 4);
        EXPECT_EQ(outer.beforeWaits, 2);
    }
    TNodeCountBatch batch(&counter);
    CountNodes(counter, 512);
    NoteLongWaitAhead();
    EXPECT_EQ(outer.afterPosts, 4);
    EXPECT_EQ(outer.beforeWaits, 2);
    EXPECT_EQ(inner.afterPosts, 1);
}
