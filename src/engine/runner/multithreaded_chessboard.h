// The start position of a problem solved with more than one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "platform/critical_section.h"

// STAND-IN: answers the logical count from the standard library and the physical core count
// from /sys (distinct core ids per package), caching both, until the solve runner owns this.
inline std::uint64_t GetProcessorCount(bool bLogical, bool bUseCache = true)
{
    static std::atomic<std::uint64_t> logical{0};
    static std::atomic<std::uint64_t> cores{0};
    if (!bUseCache || cores.load() == 0) {
        std::uint64_t n = std::thread::hardware_concurrency();
        if (n == 0)
            n = 1;
        logical.store(n);
        std::uint64_t c = n;
        if (n > 1) {
            std::set<std::string> ids;
            for (std::uint64_t cpu = 0; cpu < n; ++cpu) {
                const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
                std::ifstream pkg(base + "physical_package_id");
                std::ifstream core(base + "core_id");
                std::string p, k;
                if (pkg >> p && core >> k)
                    ids.insert(p + ":" + k);
            }
            if (!ids.empty())
                c = ids.size();
        }
        cores.store(c);
    }
    return bLogical ? logical.load() : cores.load();
}

// STAND-IN: only what a problem needs to create, size and free its multithreaded start position
// (position, processor and thread counts, the table lock and the saved thread count); the
// first-move table of the parallel drivers is added by the solve runner.
struct TMultithreadedChessboard : TChessboard {
    TMultithreadedChessboard(std::int16_t threads, std::int16_t processors)
        : TChessboard(nullptr), m_nProcessors(processors), m_nThreads(threads), m_csFirstMoveTable(64000)
    {
        m_pSearchContext = new TSearchContext(this);
    }
    TMultithreadedChessboard(const TMultithreadedChessboard&) = delete;
    TMultithreadedChessboard& operator=(const TMultithreadedChessboard&) = delete;

    void ForceThreadCount(std::int16_t n)
    {
        m_nSavedThreads = m_nThreads;
        m_nThreads = n;
    }

    std::int16_t m_nProcessors;
    std::int16_t m_nThreads;
    platform::CriticalSection m_csFirstMoveTable;
    std::int32_t m_nSavedThreads = 0;
};
