/*
 * Remembers node counts in a two-level map, first by heuristic configuration and then by the 64
 * board squares, and adds a remembered count to the run's counters on a hit. The cache methods
 * take the lock themselves, so callers need none. The problem's methods reach the cache through
 * the current run and treat an absent one as a miss when looking up.
 */
#include "problems/node_count_cache.h"

#include <algorithm>
#include <new>

#include "problems/chess_problem.h"
#include "problems/node_counting.h"
#include "registers/temporary/position_key.h"

namespace {

// Only the board squares enter the key, so positions that differ in anything else share one count.
std::array<BYTE, 64> SquaresOf(const TChessboard& position)
{
    std::array<BYTE, 64> squares;
    std::copy(std::begin(position.m_aBoard), std::end(position.m_aBoard), squares.begin());
    return squares;
}

} // namespace

// The map treats two boards as the same key when neither is less, so this order must tell apart
// any two boards that differ in a square.
bool TNodeCountCache::TSquaresLess::operator()(const TSquares& a, const TSquares& b) const
{
    return IsPositionKeyLess(a.data(), b.data());
}

bool TNodeCountCache::Find(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t& count) const
{
    try {
        TCriticalSectionLock lock(m_lock);
        // The parameters fill the upper half of the key: mask 5 with params 2 is 0x200000005,
        // distinct from mask 2 with params 5.
        const auto outer = m_map.find(Key(mask, params));
        if (outer == m_map.end())
            return false;
        const auto inner = outer->second.find(SquaresOf(position));
        if (inner == outer->second.end())
            return false;
        count = inner->second;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TNodeCountCache::Store(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t count)
{
    if (count == 0)
        return;
    try {
        TCriticalSectionLock lock(m_lock);
        // Both levels are created on demand. If memory runs out after the outer entry is made, the
        // empty inner map left behind reads as a miss.
        m_map[Key(mask, params)][SquaresOf(position)] = count;
    } catch (const std::bad_alloc&) {
        // The count is only a refinement of the node figures; the search goes on without it.
    }
}

void TNodeCountCache::Clear()
{
    TCriticalSectionLock lock(m_lock);
    m_map.clear();
}

// A board stored under two configurations counts twice.
std::size_t TNodeCountCache::PositionCount() const
{
    TCriticalSectionLock lock(m_lock);
    std::size_t n = 0;
    for (const auto& [key, inner] : m_map)
        n += inner.size();
    return n;
}

bool TChessProblem::FindNodeCountInCache(const TChessboard& position, DWORD mask, DWORD params)
{
    std::uint64_t count = 0;
    const TNodeCountCache* cache = Run().m_nodeCountCache.Peek();
    if (cache == nullptr || !cache->Find(position, mask, params, count))
        return false;
    Run().m_counters.CountNodes(count);
    return true;
}

// Differs from the plain lookup only in also adding the count to the measured nodes; a miss
// changes neither counter.
bool TChessProblem::FindNodeCountInCacheCounted(const TChessboard& position, DWORD mask, DWORD params)
{
    std::uint64_t count = 0;
    const TNodeCountCache* cache = Run().m_nodeCountCache.Peek();
    if (cache == nullptr || !cache->Find(position, mask, params, count))
        return false;
    Run().m_counters.CountNodes(count);
    Run().m_counters.AddMeasuredNodes(count);
    return true;
}

void TChessProblem::StoreNodeCountInCache(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t count)
{
    Run().m_nodeCountCache->Store(position, mask, params, count);
}

void TChessProblem::ClearNodeCountCache()
{
    // With no cache there is nothing to clear, and none is requested for it.
    if (TNodeCountCache* cache = Run().m_nodeCountCache.Peek())
        cache->Clear();
}
