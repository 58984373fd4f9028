#include "problems/node_counting.h"

namespace {

void PostUnposted(TNodeCountingState& state)
{
    if (state.pBatchedCounter != nullptr && state.nUnposted != 0)
        state.pBatchedCounter->fetch_add(state.nUnposted, std::memory_order_relaxed);
    state.nUnposted = 0;
}

std::uint32_t UnpostedFor(const std::atomic<std::uint64_t>* counter)
{
    const TNodeCountingState& state = nodecount_detail::t_state;
    return state.pBatchedCounter == counter ? state.nUnposted : 0;
}

} // namespace

// A scope opened again on a thread that already batches (a nested worker runs
// on a thread of its own, but nothing forbids it) posts the outer batch first
// and hands the outer counter back, empty, when it ends.
TNodeCountBatch::TNodeCountBatch(std::atomic<std::uint64_t>* counter)
    : m_pOuterCounter(nodecount_detail::t_state.pBatchedCounter)
{
    TNodeCountingState& state = nodecount_detail::t_state;
    PostUnposted(state);
    state.pBatchedCounter = counter;
}

TNodeCountBatch::~TNodeCountBatch()
{
    TNodeCountingState& state = nodecount_detail::t_state;
    PostUnposted(state);
    state.pBatchedCounter = m_pOuterCounter;
}

TUncountedNodes::TUncountedNodes(std::atomic<std::uint64_t>* counter)
    : m_pCounter(counter), m_nAddedBefore(nodecount_detail::t_state.nAdded), m_nUnpostedBefore(UnpostedFor(counter))
{
}

void TUncountedNodes::Restore() const
{
    if (m_pCounter == nullptr)
        return;
    TNodeCountingState& state = nodecount_detail::t_state;
    const std::uint64_t added = state.nAdded - m_nAddedBefore;
    const std::uint32_t unposted = UnpostedFor(m_pCounter);
    // What was added and is no longer waiting in the batch has reached the counter.
    const std::uint64_t posted = added + m_nUnpostedBefore - unposted;
    m_pCounter->fetch_sub(posted, std::memory_order_relaxed);
    if (state.pBatchedCounter == m_pCounter)
        state.nUnposted = m_nUnpostedBefore;
    state.nAdded = m_nAddedBefore;
}
