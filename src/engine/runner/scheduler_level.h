// The scheduler levels' process-wide state: the running workers, their cap,
// the done hook of the shell and the quantum tables. The level itself is
// declared in engine/search/scheduler_level_hook.h, below the runner, for the
// white node that opens it; its members are defined in scheduler_level.cpp.
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "engine/search/scheduler_level_hook.h"
#include "platform/thread.h"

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
