// The block of key moves proved so far that an all-solutions solve shares
// with its searches: the solution recorder appends each key once, and every
// white node asks, without a lock, whether the first move of its branch is
// among them. The engine entry keeps a pool of four (engine/runner/engine_entry.h)
// and lends one to a solve for a pass.
//
// The block keeps the layout of a counted move list, 1024 bytes: byte 0 the
// next free entry, byte 1 the number of published entries, byte 2 the in-use
// flag, byte 3 spare, then up to 255 moves of 4 bytes from byte 4.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "board/chessboard.h"

class TFoundKeyMoveBlock {
public:
    static constexpr int kCapacity = 255;

    // Takes the block when it was free; its entries then start empty.
    bool TryClaim()
    {
        if (m_inUse.exchange(1) != 0)
            return false;
        m_reserved.store(0);
        m_published.store(0);
        return true;
    }
    void Release() { m_inUse.store(0); }
    bool IsInUse() const { return m_inUse.load() != 0; }

    // Appends a move: reserves the next entry, fills it, then publishes it,
    // so that a reader sees only entries already written. One writer at a
    // time (the caller holds the key-move lock).
    void Publish(const TMove& move)
    {
        const BYTE index = m_reserved.load();
        // The counters are bytes and the block holds 255 entries: a full
        // block keeps what it has (readers then search those moves only).
        if (index >= kCapacity)
            return;
        m_reserved.fetch_add(1);
        m_moves[index] = move;
        m_published.fetch_add(1, std::memory_order_release);
    }

    BYTE ReservedCount() const { return m_reserved.load(); }
    BYTE PublishedCount() const { return m_published.load(std::memory_order_acquire); }

    // One of the published entries has the move's from, to and promotion
    // type (the order key is not compared). The count is read once; only
    // the entries below it are read.
    bool Contains(const TMove& move) const
    {
        const BYTE count = PublishedCount();
        for (int i = 0; i < count; ++i) {
            const TMove& entry = m_moves[static_cast<std::size_t>(i)];
            if (entry.from == move.from && entry.to == move.to && entry.Promotion() == move.Promotion())
                return true;
        }
        return false;
    }

private:
    std::atomic<BYTE> m_reserved{0};
    std::atomic<BYTE> m_published{0};
    std::atomic<BYTE> m_inUse{0};
    BYTE m_spare = 0;
    std::array<TMove, kCapacity> m_moves{};
};
static_assert(sizeof(std::atomic<BYTE>) == 1 && std::atomic<BYTE>::is_always_lock_free);
static_assert(sizeof(TFoundKeyMoveBlock) == 1024);
