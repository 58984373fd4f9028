// The first-move parallel solve: the driver prepares White's first moves
// once, then workers on threads of their own take them from the start
// position's first-move table, search them and record the outcome; the
// driver waits, enforces the time limit and merges the key moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "platform/thread.h"

class TChessProblem;

struct TMultithreadedChessboard;

// The start of the other workers while it waits for the first worker, run on
// the driver's own thread, to have lasted (g_nWorkerStartDelayMs): that
// worker looks at it every sixteenth move, after each key and every few hundred
// nodes, tells it before each call to the caller's callbacks, and hands it
// to the timer service before it waits, or stays busy without counting
// nodes, for an unknown while (NoteLongWaitAhead).
class TDeferredWorkerStart {
public:
    // Starts the others once the delay is used or the wall-time cap has
    // passed; nothing before. A thread preempted on a loaded machine goes on
    // looking when it runs again: nobody else need watch for it.
    virtual void Look() = 0;
    // The worker is about to call one of the caller's callbacks (a key found,
    // its progress), which may last: the time it takes is measured from here.
    // Once the wall time has passed the delay without the processor time (a
    // preempted thread), the call counts as a wait (BeforeWait).
    virtual void BeforeCallOut() = 0;
    // The call has returned: a start that it handed to the timer service and
    // that has not come yet is taken back, and the worker, running again,
    // looks at once (its thread may have used the delay in the call).
    virtual void AfterCallOut() = 0;
    // The worker is about to wait, or to be busy without counting nodes,
    // for an unknown while: between its moves, or deep in its search for a
    // level's workers, a register's load from disk or another thread's load,
    // a read from disk, a register lock held long, the online tablebase, or
    // the user's pause. The timer service watches the delay and the
    // wall-time cap meanwhile, so that the wait holds back no start.
    // A pause too: the workers start at the cap while the solve is paused
    // and pause at their first look at the scheduler, as they would have,
    // started with the driver's own at the solve's start; the cap bounds
    // how long the start may wait whatever the first worker does.
    virtual void BeforeWait() = 0;

protected:
    ~TDeferredWorkerStart() = default;
};

// Driver results besides a negative -n (a proposal to solve again with n threads).
enum : signed char {
    DRIVER_NO_KEY = 0,
    DRIVER_KEY_FOUND = 1,
    DRIVER_REQUIRED_HEURISTICS_MISSING = 127,
};

// One worker's parameters and results. The driver creates and destroys it;
// the worker writes m_nResult and m_vKeyMoves, which the driver reads only
// after the worker's thread has ended.
struct TFirstMoveThreadData {
    // A private copy of the main position with a clone of its search context.
    explicit TFirstMoveThreadData(const TMultithreadedChessboard& main);
    // A record whose copy the worker makes itself (MakeCopyOf) on its own
    // thread before it searches: the driver's thread does not copy for
    // every worker in turn, and a worker that never runs copies nothing.
    TFirstMoveThreadData() { m_vKeyMoves.bCheckDuplicates = false; }
    // Makes the private copy of the main position and its context's clone.
    void MakeCopyOf(const TMultithreadedChessboard& main);
    ~TFirstMoveThreadData();
    TFirstMoveThreadData(const TFirstMoveThreadData&) = delete;
    TFirstMoveThreadData& operator=(const TFirstMoveThreadData&) = delete;

    TChessboard* m_pBoard = nullptr;
    TMultithreadedChessboard* m_pMainBoard = nullptr;
    std::uint64_t m_nThread = 0;
    // 0 running, 1 found at least one key move, 2 ended without one.
    std::int32_t m_nResult = 0;
    TMoveVector m_vKeyMoves;
    // Under the table lock: the index of the first move the worker is on
    // (0xFF none), and whether another worker decided that move meanwhile and
    // told this worker's search to give it up (its context's abort byte).
    BYTE m_byCurrentMove = 0xFF;
    bool m_bMoveAbandoned = false;
    // The worker took its moves from the table (not ended by the key-square searches).
    bool m_bDealtMoves = false;
    // Raised by the driver before any worker but the first can start (none:
    // they all may run). Read under the table lock: while it is down the first
    // worker searches alone, and no other worker is on its move or waits for
    // the table to change.
    const std::atomic<bool>* m_pOthersMayRun = nullptr;
    // The first worker's look at the others' start while it is deferred;
    // null for every other worker and when nothing is deferred.
    TDeferredWorkerStart* m_pDeferredStart = nullptr;
};

// In a solve that waits for every key without a time limit, the driver's own
// thread searches alone for this long before the other workers start (a
// problem solved sooner starts none).
constexpr std::uint32_t kWorkerStartDelayMs = 2;
// The delay in force: kWorkerStartDelayMs unless a test or benchmark sets
// another (0 starts every worker at once).
extern std::atomic<std::uint32_t> g_nWorkerStartDelayMs;
// The delay is the driver thread's own processor time: a solve its thread
// has not run for (preempted on a loaded machine) has not lasted. Past this
// much wall time the workers start whatever the processor time (a driver
// thread that waits uses none).
constexpr std::uint32_t kWorkerStartWallCapMs = 50;
// The cap in force: kWorkerStartWallCapMs unless a test sets another.
extern std::atomic<std::uint32_t> g_nWorkerStartWallCapMs;
// Test seam: read in place of the driver thread's processor clock (in
// nanoseconds) by the deferred start's every look; nullptr (the default)
// reads the thread's own clock.
using TDriverCpuClockReader = std::uint64_t (*)();
void SetDriverCpuClockForTesting(TDriverCpuClockReader reader);

// The driver keeps the first-move workers on one multithreading level when
// White has a lone queen and Black one rook, and nothing else, that the root's
// immobility search did not find immobile.
bool IsLoneQueenAgainstOneMobileRook(const TChessboard& R);

// The thread count the driver proposes for a solve with T threads per level
// on a machine of `cores` physical cores: count first moves, `estimate` of
// them worth a thread of their own, `loneHeavyDefender` when Black's only
// mobile man is a rook or queen and its king cannot move. 0: no proposal.
int ProposedThreadCount(int count, int estimate, int T, int cores, bool loneHeavyDefender);

// Whether the driver may end early with a proposal to solve again with
// another thread count (its negative answer).
enum class TThreadCountProposal : bool { Withheld, Allowed };

// The driver (start: the problem's multithreaded start position, White to
// move; plies: 2n - 1; keyMoves: the caller's result list; proposal: whether
// a thread-count proposal may be made). Throws ChessException "Out of
// memory." when its bookkeeping cannot be allocated.
signed char SolveFirstMovesInParallelInteractive(TMultithreadedChessboard& start, int plies, TMoveVector& keyMoves,
                                                 TThreadCountProposal proposal);
// The same driver whose one-colour trial writes the analysis log (setting
// LogMoves); the workers choose their logging themselves either way.
signed char SolveFirstMovesInParallelInteractiveWithLog(TMultithreadedChessboard& start, int plies, TMoveVector& keyMoves,
                                                        TThreadCountProposal proposal);

// Runs `append` until it no longer throws std::bad_alloc, so that a proved key
// is not dropped for want of memory: each failure is counted in `failures`,
// and every retry but the first is preceded by a yield.
template <class TAppend>
void AppendRetryingOnAllocationFailure(TAppend&& append, std::atomic<std::uint64_t>& failures)
{
    for (int tries = 0;; ++tries) {
        if (tries > 1)
            std::this_thread::yield();
        try {
            append();
            return;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
    }
}

// Both with the start position's table lock held. A worker that has just
// decided first move k tells every other worker still searching k to give it
// up: their answers would be dropped, and a search whose context carries the
// abort byte stores nothing on its way out. A worker done with its move (or
// giving it back) lifts such a request again before it takes the next one.
void AbandonOtherSearchesOfFirstMove(TMultithreadedChessboard& main, const TFirstMoveThreadData& decider, BYTE k);
void LeaveFirstMove(TFirstMoveThreadData& worker);

// After the workers have ended: a first move that they dealt is still
// undecided without being set aside for good (a worker stopped with it, none
// was left to take it again). The solve has not decided every first move.
bool HasFirstMoveLeftOpen(TMultithreadedChessboard& main);

// The body of a worker thread: takes first moves until none is left for it.
bool FirstMoveWorker(TFirstMoveThreadData* data);
// The thread procedure around it: clears the worker's per-ply state, counts
// the worker finished and releases a stop its search put on its own branch.
unsigned FirstMoveThreadProc(TFirstMoveThreadData* data);

// The priority of every thread that searches for the problem.
platform::ThreadPriority SolveThreadPriority(const TChessProblem& problem);

// How many of the moves are legal and give check or threaten mate (in one,
// or after a black pass): the driver's estimate of the threads a problem deserves.
BYTE CountFirstMovesPassingRetest(TChessboard& position, BYTE count, const TMove* moves);
