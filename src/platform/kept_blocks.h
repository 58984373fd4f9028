#pragma once
// A few freed blocks of one kind kept for the next taker, so that blocks had
// and given back often do not go back to the system each time. The owner
// makes and frees the blocks; this only holds them between a give and a take.

#include <cstddef>
#include <mutex>
#include <vector>

template <typename T, std::size_t Kept>
class TKeptBlocks {
public:
    // Room for every kept block from the start: a keep never allocates.
    TKeptBlocks() { m_blocks.reserve(Kept); }

    // A kept block, or null when none is kept.
    T* TakeKept()
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        T* block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }
    // Keeps the block for the next taker; false when as many as are kept are
    // held already, and the caller frees it.
    bool Keep(T* block)
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.size() >= Kept)
            return false;
        m_blocks.push_back(block);
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<T*> m_blocks;
};
