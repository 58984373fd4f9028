// The start position of a problem solved with more than one thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "platform/critical_section.h"

struct TFirstMoveThreadData;

// The start position of a problem solved with more than one thread: the
// position itself first (so the record serves wherever a position is used),
// the thread counts, and the first-move table that the parallel drivers deal
// White's first moves from. Index k is the same first move in every vector;
// the table lock guards them once workers run. Like every position of a
// problem it has no search context until a search attaches one.
struct TMultithreadedChessboard : TChessboard {
    TMultithreadedChessboard(std::int16_t threads, std::int16_t processors)
        : TChessboard(nullptr), m_nProcessors(processors), m_nThreads(threads), m_csFirstMoveTable(64000)
    {
    }
    TMultithreadedChessboard(const TMultithreadedChessboard&) = delete;
    TMultithreadedChessboard& operator=(const TMultithreadedChessboard&) = delete;

    // The engine accepted another thread count: the user's is kept aside.
    void ForceThreadCount(std::int16_t n)
    {
        m_nSavedThreads.store(m_nThreads);
        m_nThreads = n;
    }

    // The lowest relaxation level still pending in the table: the taken count
    // of the undecided move taken least often, less the workers on it now.
    // 255 when no move is undecided.
    BYTE GetLowestPendingTryCount()
    {
        TCriticalSectionLock lock(m_csFirstMoveTable);
        BYTE v = 255;
        for (std::size_t k = 0; k < m_vFirstMoves.size(); ++k) {
            if (static_cast<signed char>(m_vFirstMoveResults[k]) >= 0 || m_vFirstMoveTries[k] >= v)
                continue;
            const BYTE workers = m_vFirstMoveWorkers[k];
            v = static_cast<BYTE>(workers != 0 ? m_vFirstMoveTries[k] - workers : m_vFirstMoveTries[k]);
        }
        return v;
    }

    // Copies the first `count` bytes of the three state lists (results,
    // workers, times taken) under the table's lock; the number copied, 0
    // when the lists are shorter than `count`.
    std::size_t CopyFirstMoveStates(std::size_t count, BYTE* results, BYTE* workers, BYTE* tries)
    {
        TCriticalSectionLock lock(m_csFirstMoveTable);
        if (m_vFirstMoveResults.size() < count || m_vFirstMoveWorkers.size() < count || m_vFirstMoveTries.size() < count)
            return 0;
        std::copy_n(m_vFirstMoveResults.begin(), count, results);
        std::copy_n(m_vFirstMoveWorkers.begin(), count, workers);
        std::copy_n(m_vFirstMoveTries.begin(), count, tries);
        return count;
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
    // Counts the workers' leaves of first moves: a worker waiting for the
    // table to change reads it before it looks at the table, so that a leave
    // between its look and its wait ends the wait at once.
    std::atomic<std::uint32_t> m_nFirstMoveLeaves{0};
    // Atomic: the window reads it (the progress panel's thread count) while the
    // solve thread forces another count.
    std::atomic<std::int32_t> m_nSavedThreads{0};
};
