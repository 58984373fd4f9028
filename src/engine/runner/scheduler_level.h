// The scheduler levels: the level of a white node's moves with its workers
// (what the node asks of it is engine/search/scheduler_level_hook.h), and
// their process-wide state: the running workers, their cap, the done hook of
// the shell and the quantum tables.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "engine/search/scheduler_level_hook.h"
#include "engine/search/search_results.h"
#include "platform/critical_section.h"
#include "platform/thread.h"

class TChessProblem;
struct TSearchContext;


// One worker slot of a level; a slot is used once.
struct TSchedulerWorker {
    TChessboard* pWorkerPosition = nullptr; // owned, with its cloned context
    platform::ThreadHandle thread;
    std::atomic<BYTE> unstarted{1};
    std::atomic<BYTE> paused{0};
    // Set when the worker has ended and stored its result, or when the level
    // gave its move up for a reorder it served (the result interrupted, the
    // thread left paused until the level closes).
    std::atomic<BYTE> done{0};
    // The worker's thread has stored its result and left its search: only
    // then is its context read by another thread.
    std::atomic<BYTE> ended{0};
    std::atomic<BYTE> savedPaused{0};
    TChessboard* pSearched = nullptr;       // the clone's copy of the child
    TMove move{};                           // the node's move that made the child, written when the worker starts
    // Taken when the worker starts: the node's thread reuses its child slot
    // for the next move while the worker runs, so the worker never reads it.
    TSearchContext* pNodeContext = nullptr; // the context of the node that handed the move over
    bool bChildInWorker = false;            // that context is itself a scheduler worker's
    std::atomic<TSearchResult> result{TSearchResult::SEARCH_UNDECIDED};
    std::atomic<std::uint32_t> credit{0};   // quantum time granted, in 100 ms
    std::atomic<WORD> repetitionWord{0};

    // Back to the values of a new slot, for the next level that takes the slot's array.
    void Reset();
};

class TWorkerSchedulerLevel;
// The thread procedure of a worker: the black node on its copy of the child.
void SchedulerLevelThreadProc(TWorkerSchedulerLevel* level, int slot);

// The runner's scheduler level: its workers, their quanta and pauses.
class TWorkerSchedulerLevel final : public TSchedulerLevel {
public:
    // A level for the node's batch of moves.
    TWorkerSchedulerLevel(TChessboard& node, TWorkerSchedulerLevel* parent, BYTE hint);
    // A level opened outside the scheduler band: it counts as in the band and
    // keeps the custom bound for its quanta.
    static TWorkerSchedulerLevel* ConstructCustom(TChessboard& node, TWorkerSchedulerLevel* parent, BYTE hint, BYTE customBound);
    // Stops and joins every worker and frees everything.
    ~TWorkerSchedulerLevel() override;
    TWorkerSchedulerLevel(const TWorkerSchedulerLevel&) = delete;
    TWorkerSchedulerLevel& operator=(const TWorkerSchedulerLevel&) = delete;

    // The first slot whose worker runs (started, not done), or -1.
    std::int16_t FindFreeSlot() override;
    // Starts the worker of move index on the child; false when none could be
    // started (the cap, a closing level, a stop, no memory, no thread).
    bool StartThread(const TChessboard& child, int moveIndex, int moveCount) override;
    // The level's own closing, an abort of the node's context, or a stop or
    // reorder that concerns the node.
    bool CheckStopRequest() override;
    // Waits for the worker of the slot for its quantum: its result, or 254
    // when it is paused without one.
    TSearchResult WaitForWorkerResult(int slot) override;
    // The next worker to wait for; kNoFinishedWorker when the node goes on.
    WORD PopFinishedWorker(bool bAllowSwitching) override;
    // The repetition reach of the worker's search, once it is done.
    WORD GetRepetitionWord(int slot) override;

    // 1 + the slot of the first worker that found a mate; 0 none.
    std::atomic<BYTE> m_byMateSlot{0};

    // The quantum code of the slot (seconds when positive; 0 and below: short waits).
    int GetQuantum(int slot);
    // Pauses (1) or resumes (0) the whole level; false when it was so already.
    bool SetLevelPaused(BYTE pause);
    // Pauses or resumes one worker; true when the worker was resumed.
    bool SetWorkerPaused(int slot, BYTE pause, bool bLevelWide);
    BYTE MoveCount() const { return m_count; }
    // The workers started and not done. A worker whose move the level gave up
    // for a reorder stays paused until the level closes and is not counted:
    // a node that waits for a running worker to make room would wait for it
    // without end.
    int RunningCount() const override;
    BYTE MateSlot() const override { return m_byMateSlot; }
    TMove WorkerMove(int slot) const override { return slot >= 0 && slot < m_count ? m_workers[slot].move : TMove{}; }
    bool IsWorkerPaused(int slot) const { return m_workers[slot].paused != 0; }

private:
    friend void SchedulerLevelThreadProc(TWorkerSchedulerLevel* level, int slot);

    TWorkerSchedulerLevel(TChessboard& node, TWorkerSchedulerLevel* parent, BYTE hint, bool bCustom, BYTE customBound);

    bool IsRunning(int slot) const { return m_workers[slot].unstarted == 0 && m_workers[slot].done.load() == 0; }
    bool CheckWorkerStopRequest(int slot);
    // Enters the level into its parent's set of children.
    void EnterParentsChildren();
    // Enters the slot into the set of slots the node waits for.
    void EnterWaited(int slot);
    // The level as a whole, or the node's context, is paused.
    bool IsNodeHeld() const;
    // Resumes the paused worker of the slot once nothing holds the node (or a stop ends the wait).
    void ResumeWhenNodeFree(int slot);
    // One step of a wait while the level, the context's pause byte or the
    // user's pause holds the node: at most step, woken by a change of
    // whichever holds it (the level's resume, the byte, the scheduler block).
    void WaitWhileHeld(const TSearchContext* ctx, std::chrono::milliseconds step) const;
    bool IsStopForContext(const TSearchContext* ctx) const;
    TChessboard* CreateWorkerPosition(int slot);
    // Does a started worker, not done, run without being paused? Read by the
    // node's thread without a lock: the bytes it reads are atomic, and only
    // that thread writes the count of touched slots it walks.
    bool AnyWorkerRunsUnpaused() const;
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
    TWorkerSchedulerLevel* m_pParent;
    std::set<TWorkerSchedulerLevel*> m_children;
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
    // Time the level spent paused, and when the current pause began: the
    // running time since the start of a wait, which the last eight pause and
    // resume times give for up to eight pauses, for any number of them.
    std::atomic<std::uint64_t> m_pausedTotalMs{0};
    std::atomic<std::uint64_t> m_pausedSince{0};
    std::set<int> m_waited;
    // The slots of the array taken from the closed levels' arrays, and how
    // many from the first were touched (reset before the array is kept again).
    TSchedulerWorker* m_workers = nullptr;
    int m_slotsTouched = 0;
};


// Scheduler workers of the whole process that have started and not ended.
int CountRunningSchedulerWorkers();
// Told when a worker's search ends and again just before its context is
// freed, so that a window showing the worker's context can switch to the
// replacement (none when there is nothing to show instead). Installed once by
// the shell before any solve starts.
using TSchedulerWorkerDoneHook = TSearchContext* (*)(TSearchContext* workerContext, TSearchContext* replacement);
void SetSchedulerWorkerDoneHook(TSchedulerWorkerDoneHook hook);
// The most scheduler workers that existed at once since the last call
// (paused workers count: more than one means the level switched between them).
int TakePeakSchedulerWorkers();
// At most this many scheduler workers exist at once: a fifth of the physical
// memory in MiB, or the lower cap set below.
int SchedulerWorkerCap();
// Sets a cap of its own for the whole process (a machine that must keep
// threads few, and the tests that drive the levels into the cap); 0 lets no
// scheduler worker start, so that every node searches its moves itself; a
// negative cap goes back to the memory's cap.
void SetSchedulerWorkerCapOverride(int cap);
// Test seam: set, the searches of the scheduler workers throw as when memory
// runs out; false (the default) lets them search.
void SetSchedulerWorkerSearchFailureForTesting(bool bFail);

// The base quantum in seconds, f and e of the quantum tables for g (0 down
// to -8; lower values count as -8, higher as 0).
struct TQuantumRow {
    int base;
    int f;
    int e;
};
TQuantumRow QuantumRowFor(int g);

// Two steps below the priority, as the later workers of a level run.
platform::ThreadPriority LowerThreadPriority(platform::ThreadPriority priority);
