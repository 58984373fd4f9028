// What a search context's searches run inside of: the heuristic verdict
// (nothing is logged meanwhile), the increasing-depth mate searches with the
// position the outermost began at, the black-reply ordering with the position
// its outermost call began at (the white node hands no moves to a
// multithreading level meanwhile), and the scheduler levels' refusal to store
// results. Also the last depth bound of the ordering's first deeper tries (its
// later searches start two plies beyond it; reset by each tail pass). A plain
// value, copied whole with its context. Its fields are private: they are read
// through the const members and written only through the named operations below.
#pragma once

#include <atomic>
#include <type_traits>

#include "board/chessboard.h"

class TSubSearchNesting {
public:
    BYTE VerdictNesting() const { return m_nVerdictNesting; }
    BYTE DeepeningNesting() const { return m_nDeepeningNesting; }
    const TChessboard* DeepeningBoard() const { return m_pDeepeningBoard; }
    WORD LastDeepeningBound() const { return m_wLastDeepeningBound; }
    bool ReplyOrderingActive() const { return m_bOrderingActive != 0; }
    const TChessboard* ReplyOrderingRootBoard() const { return m_pOrderingRootBoard; }
    // Results of this context's searches are not to be stored.
    // (Raised from another thread by a closing scheduler level: read atomically.)
    bool StoresRefused() const
    {
        return std::atomic_ref<BYTE>(const_cast<BYTE&>(m_nNoStoreCount)).load(std::memory_order_relaxed) != 0;
    }

    void EnterVerdict() { ++m_nVerdictNesting; }
    void LeaveVerdict() { --m_nVerdictNesting; }
    // An increasing-depth mate search begins at `from` (the outermost's position is kept) and ends.
    void EnterDeepening(const TChessboard* from)
    {
        if (m_nDeepeningNesting == 0)
            m_pDeepeningBoard = from;
        ++m_nDeepeningNesting;
    }
    void LeaveDeepening() { --m_nDeepeningNesting; }
    void NoteDeepeningBound(WORD bound) { m_wLastDeepeningBound = bound; }
    // The black-reply ordering begins at `position` (the outermost call's
    // position is kept): the flag as it was, for RestoreReplyOrdering on the way out.
    BYTE EnterReplyOrdering(const TChessboard* position)
    {
        const BYTE was = m_bOrderingActive;
        m_bOrderingActive = 1;
        if (was == 0)
            m_pOrderingRootBoard = position;
        return was;
    }
    void RestoreReplyOrdering(BYTE was) { m_bOrderingActive = was; }
    // A scheduler level closing its workers refuses their stores from now on;
    // it runs on another thread than the worker's, so the count is raised
    // atomically, and it stays at its top rather than wrap round to none.
    void RefuseStores()
    {
        std::atomic_ref<BYTE> count(m_nNoStoreCount);
        BYTE was = count.load(std::memory_order_relaxed);
        while (was != 0xFF && !count.compare_exchange_weak(was, static_cast<BYTE>(was + 1), std::memory_order_relaxed)) {
        }
    }

private:
    BYTE m_nVerdictNesting = 0;
    BYTE m_nDeepeningNesting = 0;
    WORD m_wLastDeepeningBound = 0;
    const TChessboard* m_pDeepeningBoard = nullptr;
    BYTE m_bOrderingActive = 0;
    const TChessboard* m_pOrderingRootBoard = nullptr;
    // Raised by another thread, so read and raised through atomic views: a
    // std::atomic member would make the context's member block, which a clone
    // copies whole as bytes (the assertion below), no longer trivially copyable.
    BYTE m_nNoStoreCount = 0;
};
static_assert(std::is_trivially_copyable_v<TSubSearchNesting>, "a context clone copies the sub-search nesting as bytes");
