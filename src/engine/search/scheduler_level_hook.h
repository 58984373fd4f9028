// The hook by which the search core's white node opens, serves and closes
// the scheduler level of its moves: the few operations the node asks of a
// level, declared here as an interface below the runner, whose level
// (engine/runner/scheduler_level.h) implements them; the core never includes
// the runner. The node opens a level through the node services
// (engine/search/node_services.h); the level's workers run black nodes of the
// core again.
//
// A scheduler level serves one white node below the multithreading levels:
// the black reply search of each of the node's moves runs in a worker thread
// of its own, but at most one worker of the level runs at a time. The node
// waits for the current worker for a time quantum; when it is used up the
// worker is paused (with every level opened inside its subtree) and the node
// starts the next move's worker or resumes an earlier one.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/search/search_results.h"

constexpr WORD kNoFinishedWorker = 0xFFFF;

// What the white node asks of the scheduler level of its moves.
class TSchedulerLevel {
public:
    // Stops and joins every worker and frees everything.
    virtual ~TSchedulerLevel() = default;

    // The first slot whose worker runs (started, not done), or -1.
    virtual std::int16_t FindFreeSlot() = 0;
    // Starts the worker of move index on the child; false when none could be
    // started (the cap, a closing level, a stop, no memory, no thread).
    virtual bool StartThread(const TChessboard& child, int moveIndex, int moveCount) = 0;
    // The level's own closing, an abort of the node's context, or a stop or
    // reorder that concerns the node.
    virtual bool CheckStopRequest() = 0;
    // Waits for the worker of the slot for its quantum: its result, or 254
    // when it is paused without one.
    virtual TSearchResult WaitForWorkerResult(int slot) = 0;
    // The next worker to wait for; kNoFinishedWorker when the node goes on.
    virtual WORD PopFinishedWorker(bool bAllowSwitching) = 0;
    // The repetition reach of the worker's search, once it is done.
    virtual WORD GetRepetitionWord(int slot) = 0;
    // The workers that run now.
    virtual int RunningCount() const = 0;
    // The level's retry flag, read by the white node when no worker could be
    // started for its move: set, it waits for a finished worker and tries the
    // move again; clear, it searches the move itself. The runner's level
    // starts it clear and no step of it sets it.
    virtual bool RetryFlag() const { return false; }
    // 1 + the slot of the first worker that found a mate; 0 none.
    virtual BYTE MateSlot() const = 0;
    // The move whose reply search the worker of the slot was started on. The
    // slot is the move's index when it started: a reorder the node serves
    // later may move it in the node's list, where the node finds it by this.
    virtual TMove WorkerMove(int slot) const = 0;
};

// Opens the level of the node's batch of moves below the parent level (null:
// none), in the custom form (keeping the hint as its bound for the quanta)
// outside the scheduler band; null when it cannot be had.
TSchedulerLevel* CreateSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, BYTE hint, bool bCustom);
