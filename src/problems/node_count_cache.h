// How many nodes the last search of a position counted, per heuristic
// configuration, so that a register answer for the same position can add the
// same count: node counts then come out alike whether a subtree was searched
// or answered, and the defence analysis compares replies fairly.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "platform/critical_section.h"

class TNodeCountCache {
public:
    TNodeCountCache() = default;
    TNodeCountCache(const TNodeCountCache&) = delete;
    TNodeCountCache& operator=(const TNodeCountCache&) = delete;

    // The count stored for the position's 64 squares under (params, mask); false
    // when none is stored, and false when memory runs out during the lookup.
    bool Find(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t& count) const;
    // Sets the count (overwriting an earlier one); a count of 0 stores nothing,
    // and nothing is stored when memory runs out.
    void Store(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t count);
    void Clear();
    std::size_t PositionCount() const;

private:
    using TSquares = std::array<BYTE, 64>;
    struct TSquaresLess {
        bool operator()(const TSquares& a, const TSquares& b) const;
    };
    static std::uint64_t Key(DWORD mask, DWORD params) { return (std::uint64_t{params} << 32) | mask; }

    // Scheduler workers of a main search that the defence analysis reaches may
    // look up and store at the same time as the analysis thread.
    mutable platform::CriticalSection m_lock;
    std::map<std::uint64_t, std::map<TSquares, std::uint64_t, TSquaresLess>> m_map;
};
