// What a search context knows of the multithreading levels: how many threads
// a level started from it may use, and whether it is the context of a level's
// worker (a multithreading level's clone and the clones made from it) or of a
// scheduler worker (then with the plies left of the node whose level made it;
// 0 in every other context). A plain value, copied whole with its context.
// Its fields are private: they are read through the const members and written
// only through the named operations below.
#pragma once

#include <type_traits>

#include "board/chessboard.h"

class TLevelWorkerState {
public:
    BYTE ThreadCap() const { return m_nLevelThreadCap; }
    WORD SchedulerWorkerPlies() const { return m_wSchedulerWorkerPlies; }
    bool IsSchedulerWorker() const { return m_wSchedulerWorkerPlies != 0; }
    bool IsMultithreadingLevelWorker() const { return m_bMultithreadingLevelWorker != 0; }

    void SetThreadCap(BYTE cap) { m_nLevelThreadCap = cap; }
    // The context searches for a scheduler level made at a node with `plies` left.
    void MarkSchedulerWorker(WORD plies) { m_wSchedulerWorkerPlies = plies; }
    void MarkMultithreadingLevelWorker() { m_bMultithreadingLevelWorker = 1; }

private:
    BYTE m_nLevelThreadCap = 1;
    WORD m_wSchedulerWorkerPlies = 0;
    BYTE m_bMultithreadingLevelWorker = 0;
};
static_assert(std::is_trivially_copyable_v<TLevelWorkerState>, "a context clone copies the level-worker state as bytes");
