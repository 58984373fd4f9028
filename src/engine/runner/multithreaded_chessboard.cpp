/*
 * Supplies the machine's processor counts and builds the start position of a threaded solve
 * together with its search context.
 */
#include "engine/runner/multithreaded_chessboard.h"

#include <atomic>

#include "platform/system_info.h"

std::uint64_t GetProcessorCount(bool bLogical, bool bUseCache)
{
    static std::atomic<std::uint64_t> logical{0};
    static std::atomic<std::uint64_t> cores{0};
    if (!bUseCache || cores.load() == 0) {
        const std::uint64_t n = platform::LogicalProcessorCount();
        // Stored before the core count, which is the one tested above: a thread that finds cores
        // filled can rely on logical being filled too.
        logical.store(n);
        // A single processor is its own core; no need to read the topology.
        cores.store(n <= 1 ? n : platform::PhysicalCoreCount());
    }
    return bLogical ? logical.load() : cores.load();
}

TMultithreadedChessboard::TMultithreadedChessboard(std::int16_t threads, std::int16_t processors)
    : TChessboard(nullptr), m_nProcessors(processors), m_nThreads(threads), m_csFirstMoveTable(64000)
{
    m_pSearchContext = new TSearchContext(this);
}
