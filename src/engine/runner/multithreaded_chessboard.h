// The start position of a problem solved with more than one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "platform/critical_section.h"

// The logical processor count when bLogical is set, otherwise the physical
// core count. Both are computed together on the first call (or any call
// without bUseCache) and kept for the rest of the run; any thread may ask.
std::uint64_t GetProcessorCount(bool bLogical, bool bUseCache = true);

struct TFirstMoveThreadData;

// The start position of a problem solved with more than one thread: the
// position itself first (so the record serves wherever a position is used),
// the thread counts, and the first-move table that the parallel drivers deal
// White's first moves from. Index k is the same first move in every vector;
// the table lock guards them once workers run.
struct TMultithreadedChessboard : TChessboard {
    TMultithreadedChessboard(std::int16_t threads, std::int16_t processors);
    TMultithreadedChessboard(const TMultithreadedChessboard&) = delete;
    TMultithreadedChessboard& operator=(const TMultithreadedChessboard&) = delete;

    // The engine accepted another thread count: the user's is kept aside.
    void ForceThreadCount(std::int16_t n)
    {
        m_nSavedThreads = m_nThreads;
        m_nThreads = n;
    }

    std::int16_t m_nProcessors;
    // Threads per level: the number of first-move workers of a solve.
    std::int16_t m_nThreads;
    TMoveVector m_vFirstMoves;
    // Read as signed: negative undecided (254 not analysed yet, 255 doubtful), 0 no mate, 1 key.
    std::vector<BYTE> m_vFirstMoveResults;
    std::vector<BYTE> m_vFirstMoveWorkers; // workers on the move now
    std::vector<BYTE> m_vFirstMoveTries;   // times taken: the relaxation level of its next analysis
    std::vector<TFirstMoveThreadData*> m_vThreadData;
    std::uint64_t m_nFirstMoveCount = 0;
    platform::CriticalSection m_csFirstMoveTable;
    std::int32_t m_nSavedThreads = 0;
};
