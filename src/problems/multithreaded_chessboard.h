// The start position of a problem solved with more than one thread.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "platform/critical_section.h"

// STAND-IN: only what a problem needs to create, size and free its multithreaded start position
// (position, processor and thread counts, the table lock and the saved thread count); the
// first-move table of the parallel drivers is added by the solve runner.
struct TMultithreadedChessboard : TChessboard {
    TMultithreadedChessboard(std::int16_t threads, std::int16_t processors)
        : TChessboard(nullptr), m_nProcessors(processors), m_nThreads(threads), m_csFirstMoveTable(64000)
    {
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
