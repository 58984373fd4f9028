// The scheduler's object for one white node outside the multithreading
// levels: worker slots that search the node's moves on other threads.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;
struct TSearchContext;

// STAND-IN: the interface the white node drives. No level is ever built
// (CreateSchedulerLevel answers null), so none of these is called until the
// runner builds the scheduler with its worker threads.
class TSchedulerLevel {
public:
    // The first free worker slot, or -1.
    std::int16_t FindFreeSlot();
    // Starts a worker on a copy of the position for the node's move index;
    // false when no thread could be started.
    bool StartThread(const TChessboard& position, int moveIndex, int moveCount);
    // The level's own stop, an abort of the context, or a stop or reorder that concerns it.
    bool CheckStopRequest();
    // The finished worker's result, or 254 while it still runs.
    BYTE WaitForWorkerResult(int moveIndex);
    // Removes and returns the move index of a finished worker; 0xFFFF when none.
    WORD PopFinishedWorker(bool bMore);
    // The repetition reach of the worker's search, once it is done.
    WORD WaitForWorkerWord(int moveIndex);

    // 1 + the move index of the first worker that found a mate; 0 none.
    BYTE m_byMateSlot = 0;
    // Set: when no worker can start, the node collects finished ones and tries again.
    BYTE m_bRetryWhenFull = 0;
};

constexpr WORD kNoFinishedWorker = 0xFFFF;

// STAND-IN: the problem's and the context's scheduler-off flags (set by the
// pre-evaluation); never set until the pre-evaluation and the scheduler exist.
bool IsSchedulerSwitchedOff(const TChessProblem* problem, const TSearchContext* context);
