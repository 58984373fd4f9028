// The hook by which the search core's white node opens, serves and closes
// the scheduler level of its moves: the level's object and its life,
// declared here, below the runner, and defined by it
// (engine/runner/scheduler_level.cpp), which the core never includes. The
// level's workers run black nodes of the core again.
//
// The scheduler's object for one white node below the multithreading levels:
// the black reply search of each of the node's moves runs in a worker thread
// of its own, but at most one worker of the level runs at a time. The node
// waits for the current worker for a time quantum; when it is used up the
// worker is paused (with every level opened inside its subtree) and the node
// starts the next move's worker or resumes an earlier one.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

#include "board/chessboard.h"
#include "engine/search/search_results.h"
#include "platform/critical_section.h"
#include "platform/thread.h"

class TChessProblem;
struct TSearchContext;

constexpr WORD kNoFinishedWorker = 0xFFFF;

// One worker slot of a level; a slot is used once.
struct TSchedulerWorker {
    TChessboard* pWorkerPosition = nullptr; // owned, with its cloned context
    platform::ThreadHandle thread;
    std::atomic<BYTE> unstarted{1};
    std::atomic<BYTE> paused{0};
    std::atomic<BYTE> done{0};
    std::atomic<BYTE> savedPaused{0};
    TChessboard* pSearched = nullptr;       // the clone's copy of the child
    // Taken when the worker starts: the node's thread reuses its child slot
    // for the next move while the worker runs, so the worker never reads it.
    TSearchContext* pNodeContext = nullptr; // the context of the node that handed the move over
    bool bChildInWorker = false;            // that context is itself a scheduler worker's
    std::atomic<TSearchResult> result{SEARCH_UNDECIDED};
    std::atomic<std::uint32_t> credit{0};   // quantum time granted, in 100 ms
    std::atomic<WORD> repetitionWord{0};
};

class TSchedulerLevel;
// The thread procedure of a worker: the black node on its copy of the child.
void SchedulerLevelThreadProc(TSchedulerLevel* level, int slot);

class TSchedulerLevel {
public:
    // A level for the node's batch of moves.
    TSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, BYTE hint);
    // A level opened outside the scheduler band: it counts as in the band and
    // keeps the custom bound for its quanta.
    static TSchedulerLevel* ConstructCustom(TChessboard& node, TSchedulerLevel* parent, BYTE hint, BYTE customBound);
    // Stops and joins every worker and frees everything.
    ~TSchedulerLevel();
    TSchedulerLevel(const TSchedulerLevel&) = delete;
    TSchedulerLevel& operator=(const TSchedulerLevel&) = delete;

    // The first slot whose worker runs (started, not done), or -1.
    std::int16_t FindFreeSlot();
    // Starts the worker of move index on the child; false when none could be
    // started (the cap, a closing level, a stop, no memory, no thread).
    bool StartThread(const TChessboard& child, int moveIndex, int moveCount);
    // The level's own closing, an abort of the node's context, or a stop or
    // reorder that concerns the node.
    bool CheckStopRequest();
    // Waits for the worker of the slot for its quantum: its result, or 254
    // when it is paused without one.
    TSearchResult WaitForWorkerResult(int slot);
    // The next worker to wait for; kNoFinishedWorker when the node goes on.
    WORD PopFinishedWorker(bool bAllowSwitching);
    // The repetition reach of the worker's search, once it is done.
    WORD GetRepetitionWord(int slot);

    // 1 + the slot of the first worker that found a mate; 0 none.
    std::atomic<BYTE> m_byMateSlot{0};

    // The quantum code of the slot (seconds when positive; 0 and below: short waits).
    int GetQuantum(int slot);
    // Pauses (1) or resumes (0) the whole level; false when it was so already.
    bool SetLevelPaused(BYTE pause);
    // Pauses or resumes one worker; true when the worker was resumed.
    bool SetWorkerPaused(int slot, BYTE pause, bool bLevelWide);
    BYTE MoveCount() const { return m_count; }
    int RunningCount() const { return m_running.load(); }
    bool IsWorkerPaused(int slot) const { return m_workers[slot].paused != 0; }

private:
    friend void SchedulerLevelThreadProc(TSchedulerLevel* level, int slot);

    TSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, BYTE hint, bool bCustom, BYTE customBound);

    bool IsRunning(int slot) const { return m_workers[slot].unstarted == 0 && m_workers[slot].done.load() == 0; }
    bool CheckWorkerStopRequest(int slot);
    bool IsStopForContext(const TSearchContext* ctx) const;
    TChessboard* CreateWorkerPosition(int slot);
    void PauseRunningWorkers();
    void ServeReorder(int slot);
    TSearchResult Collect(int slot);
    // The answer of a finished worker, which also passes on a reorder its search gave up for.
    TSearchResult FinishedResult(int slot);
    std::uint64_t PausedMsUpTo(std::uint64_t now) const;
    void MarkStopped();
    bool MayFirstWorkerKeepPriority() const;

    platform::CriticalSection m_cs{4000};
    TChessboard& m_node;
    TSearchContext* m_ctx;
    TChessProblem* m_problem;
    TSchedulerLevel* m_pParent;
    std::set<TSchedulerLevel*> m_children;
    platform::CriticalSection m_csChildren;
    WORD m_p;
    WORD m_s;
    BYTE m_count;
    std::atomic<int> m_running{0};
    BYTE m_S;
    BYTE m_customBound = 0;
    BYTE m_M;
    BYTE m_inBand;
    std::atomic<BYTE> m_closing{0};
    std::atomic<BYTE> m_paused{0};
    std::atomic<BYTE> m_switching{0};
    BYTE m_strongChecks = 0;
    BYTE m_hint;
    // Time the level spent paused, and when the current pause began.
    std::atomic<std::uint64_t> m_pausedTotalMs{0};
    std::atomic<std::uint64_t> m_pausedSince{0};
    std::set<int> m_waited;
    std::unique_ptr<TSchedulerWorker[]> m_workers;
};

TSchedulerLevel* CreateSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, BYTE hint, bool bCustom);
void DestroySchedulerLevel(TSchedulerLevel* level);


// Whether the problem's scheduler-off byte or the context's no-scheduler byte
// is set (the white-move pre-evaluation sets them; either keeps scheduler
// levels closed). Null pointers count as not set.
bool IsSchedulerSwitchedOff(const TChessProblem* problem, const TSearchContext* context);
