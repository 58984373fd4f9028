// How the search threads add to a problem's node counter.
//
// Every white node near the leaves adds one to the problem's node counter.
// With one thread that is an uncontended add; with a dozen threads adding to
// the same counter, each add waits for the counter's cache line to come over
// from another core, and the adds cost more than the nodes they count. A
// worker thread therefore collects its counts and posts them in batches; any
// other thread (the single-thread solve, the tests, the shell) posts each node
// at once, so that its counts are exact whenever it looks.
//
// Each thread also keeps the total it has added, so that a search whose nodes
// must not count takes back its own nodes and never those that other threads
// counted meanwhile.
#pragma once

#include <atomic>
#include <cstdint>

#include "registers/long_wait_look.h"

// A counter of nodes that many threads add to while others read it. Only its
// operations reach the count: a post adds a thread's batch (or a single node)
// in one add, a take-back removes nodes that were posted but must not count.
class TNodeCounter {
public:
    TNodeCounter() = default;
    explicit TNodeCounter(std::uint64_t start) : m_nCount(start) {}
    TNodeCounter(const TNodeCounter&) = delete;
    TNodeCounter& operator=(const TNodeCounter&) = delete;

    std::uint64_t Read() const { return m_nCount.load(); }
    void Post(std::uint64_t count) { m_nCount.fetch_add(count, std::memory_order_relaxed); }
    void TakeBack(std::uint64_t count) { m_nCount.fetch_sub(count, std::memory_order_relaxed); }
    // A solve (or a deepening step) counts afresh.
    void Reset() { m_nCount.store(0); }

private:
    std::atomic<std::uint64_t> m_nCount{0};
};

struct TNodeCountingState {
    // The counter this thread batches for (none: every add is posted at once),
    // and its adds not yet posted.
    TNodeCounter* pBatchedCounter = nullptr;
    std::uint32_t nUnposted = 0;
    // Every node this thread has added to any counter.
    std::uint64_t nAdded = 0;
    // Called after each post of this thread's batch when set: a search that
    // must look at something now and then without a clock of its own looks
    // there, every few hundred nodes.
    void (*pfnAfterPost)(void*) = nullptr;
    void* pAfterPostArg = nullptr;
};

namespace nodecount_detail {
inline thread_local TNodeCountingState t_state;
constexpr std::uint32_t kBatchSize = 256;
} // namespace nodecount_detail

// Adds count nodes to counter: at once, or through the thread's batch when
// the thread batches for that counter.
inline void CountSearchNodes(TNodeCounter& counter, std::uint64_t count)
{
    TNodeCountingState& state = nodecount_detail::t_state;
    state.nAdded += count;
    if (state.pBatchedCounter != &counter || count >= nodecount_detail::kBatchSize) {
        counter.Post(count);
        return;
    }
    state.nUnposted += static_cast<std::uint32_t>(count);
    if (state.nUnposted >= nodecount_detail::kBatchSize) {
        counter.Post(state.nUnposted);
        state.nUnposted = 0;
        if (state.pfnAfterPost != nullptr)
            state.pfnAfterPost(state.pAfterPostArg);
    }
}

inline void CountSearchNode(TNodeCounter& counter) { CountSearchNodes(counter, 1); }

// For the life of a worker thread's search: its nodes are posted to counter in
// batches, and what is left is posted when the scope ends (before the worker
// hands its result over, so that a finished level's counts are complete).
// Without a counter the thread posts at once.
class TNodeCountBatch {
public:
    explicit TNodeCountBatch(TNodeCounter* counter);
    ~TNodeCountBatch();
    TNodeCountBatch(const TNodeCountBatch&) = delete;
    TNodeCountBatch& operator=(const TNodeCountBatch&) = delete;

private:
    TNodeCounter* m_pOuterCounter;
};

// For its scope, look(arg) is called on this thread after each post of its
// batch (TNodeCountBatch), and beforeWait(arg) before it waits, or stays
// busy, for long without posting (NoteLongWaitAhead: a register loaded from
// disk, a lock held long, the user's pause, the online tablebase, threads of
// its own); the looks set before are restored afterwards.
class TLookAfterNodePosts {
public:
    TLookAfterNodePosts(void (*look)(void*), void (*beforeWait)(void*), void* arg)
        : m_pfnOuter(nodecount_detail::t_state.pfnAfterPost), m_pOuterArg(nodecount_detail::t_state.pAfterPostArg),
          m_beforeWait(beforeWait, arg)
    {
        nodecount_detail::t_state.pfnAfterPost = look;
        nodecount_detail::t_state.pAfterPostArg = arg;
    }
    ~TLookAfterNodePosts()
    {
        nodecount_detail::t_state.pfnAfterPost = m_pfnOuter;
        nodecount_detail::t_state.pAfterPostArg = m_pOuterArg;
    }
    TLookAfterNodePosts(const TLookAfterNodePosts&) = delete;
    TLookAfterNodePosts& operator=(const TLookAfterNodePosts&) = delete;

private:
    void (*m_pfnOuter)(void*);
    void* m_pOuterArg;
    TLongWaitLook m_beforeWait;
};

// A search whose nodes are not counted: Restore takes back from counter every
// node this thread added since the scope began, posted or not.
class TUncountedNodes {
public:
    explicit TUncountedNodes(TNodeCounter* counter);
    void Restore() const;

private:
    TNodeCounter* m_pCounter;
    std::uint64_t m_nAddedBefore;
    std::uint32_t m_nUnpostedBefore;
};
