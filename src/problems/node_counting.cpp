#include "problems/node_counting.h"

namespace {

void PostUnposted(TNodeCountingState& state)
{
    if (state.pBatchedCounter != nullptr && state.nUnposted != 0)
        state.pBatchedCounter->Post(state.nUnposted);
    state.nUnposted = 0;
}

std::uint32_t UnpostedFor(const TNodeCounter* counter)
{
    const TNodeCountingState& state = nodecount_detail::t_state;
    return state.pBatchedCounter == counter ? state.nUnposted : 0;
}

} // namespace

// A scope opened again on a thread that already batches (a nested worker runs
// on a thread of its own, but nothing forbids it) posts the outer batch first
// and hands the outer counter back, empty, when it ends.
TNodeCountBatch::TNodeCountBatch(TNodeCounter* counter)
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

TUncountedNodes::TUncountedNodes(TNodeCounter* counter)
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
    m_pCounter->TakeBack(posted);
    if (state.pBatchedCounter == m_pCounter)
        state.nUnposted = m_nUnpostedBefore;
    state.nAdded = m_nAddedBefore;
}
