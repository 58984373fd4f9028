// A watcher of the first-move workers for measuring tools: told of every
// search of a first move that a worker ends, with its times. Nothing in the
// solve reads it; a solve runs the same with it set or not.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/chessboard.h"

struct TFirstMoveSearchTiming {
    TMove move{};
    BYTE index = 0;          // the move's place in the first-move table
    BYTE level = 0;          // the worker's relaxation level when it searched the move
    BYTE passMode = 0;       // 1 under heuristics, 2 the closing pass without them
    bool bForcedMate = false; // the search was a forced-mate pass
    BYTE result = 0;         // the table's result for the move afterwards
    std::uint64_t worker = 0;
    std::int64_t startNs = 0; // steady clock, nanoseconds
    std::int64_t endNs = 0;
    std::uint64_t cpuNs = 0; // processor time of the worker's thread during the search
};

using TFirstMoveTimingHook = void (*)(const TFirstMoveSearchTiming&);

// Called on the worker's thread after each search of a first move; null: none.
extern std::atomic<TFirstMoveTimingHook> g_pfnFirstMoveTimingHook;
