#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/worker_failure_guard.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/forcedmate/forced_mate.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/runner/ply_stack_place.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "platform/change_wait.h"
#include "platform/critical_section.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"
#include "registers/long_wait_look.h"
#include "engine/forcedmate/branch_ids.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_log.h"

using enum TSearchResult;

namespace {

// Serialises the ordinary drivers that stop their workers after a mate: the
// scheduler state names one stopped branch at a time. The forced-mate drivers
// take no process-wide lock: the problem's spin byte alone orders their stops.
platform::CriticalSection g_csHandOver{2000};

template <class Slot>
inline constexpr bool kTakesHandOverLock = !std::is_same_v<Slot, TMultithreadingLevelThreadFFM>;

// A forced-mate level whose slots cannot be had lets the failure reach the
// node's caller (no thread exists yet); an ordinary level starts no worker.
template <class Slot>
inline constexpr bool kSlotFailureReachesCaller = std::is_same_v<Slot, TMultithreadingLevelThreadFFM>;

// Leaves the hand-over lock entered by a successful try (none when not taken).
struct THandOverHeld {
    explicit THandOverHeld(bool bTaken) : m_bTaken(bTaken) {}
    THandOverHeld(const THandOverHeld&) = delete;
    THandOverHeld& operator=(const THandOverHeld&) = delete;
    ~THandOverHeld()
    {
        if (m_bTaken)
            g_csHandOver.Leave();
    }

private:
    const bool m_bTaken;
};

std::atomic<int> g_nRunningLevelWorkers{0};
std::atomic<int> g_nPeakLevelWorkers{0};

void CountWorkerStarted()
{
    const int now = g_nRunningLevelWorkers.fetch_add(1) + 1;
    int peak = g_nPeakLevelWorkers.load();
    while (now > peak && !g_nPeakLevelWorkers.compare_exchange_weak(peak, now)) {
    }
}
std::atomic<int> g_nFailingWorkerForTesting{-1};

bool IsOwnBranchStopped(const TSchedulerState& S, std::int16_t branch) { return S.IsStopOfBranch(branch); }

bool IsStopForAllExactly(const TSchedulerState& S) { return S.IsStopOfBranch(kAllBranches); }

// A stop another branch holds: the forwarding of branch waits until it is released.
// The wait ends: every stop that names one branch is the engine's own, put by
// a running search on its branch (the found-key list's stop, a driver's stop
// of one of its workers) and lifted when that search or worker ends; the
// user's stop, the watchdog's and the close's are for every branch.
bool IsStopOfAnotherBranch(const TSchedulerState& S, std::int16_t branch)
{
    const std::int16_t owner = S.Owner();
    return S.State() == SCHEDULER_STOP && owner != kAllBranches && owner != branch;
}

// A thread's search is aborted (its scheduler level gave it up): its
// levels pass the abort on to their workers.
bool IsAborted(const TSearchContext& ctx) { return ctx.m_pause.IsAborted(); }

void ResizeSlots(TThreadSlotDeque& slots, std::size_t n) { ResizeThreadSlotDeque(slots, n); }
void ResizeSlots(TThreadSlotDequeFFM& slots, std::size_t n) { ResizeThreadSlotDequeFFM(slots, n); }
void DestroySlots(TThreadSlotDeque& slots) { DestroyThreadSlotDeque(slots); }
void DestroySlots(TThreadSlotDequeFFM& slots) { DestroyThreadSlotDequeFFM(slots); }

std::atomic<bool> g_bSlotAllocationFailsForTesting{false};
std::atomic<bool> g_bWorkerSearchFailsForTesting{false};

// Told by a worker's thread as its body ends, whatever way it leaves: the
// level's count of ended bodies rises, then the driver's wait is woken.
struct TWorkerEndNotice {
    std::atomic<int>* pEnded;
    const void* wake;

    struct TOnExit {
        const TWorkerEndNotice& notice;
        explicit TOnExit(const TWorkerEndNotice& n) : notice(n) {}
        TOnExit(const TOnExit&) = delete;
        TOnExit& operator=(const TOnExit&) = delete;
        ~TOnExit()
        {
            notice.pEnded->fetch_add(1);
            platform::NotifyChange(notice.wake);
            g_nRunningLevelWorkers.fetch_sub(1);
        }
    };
};

// The state of one level, owned by the driver call. Every thread it started
// has ended before it is destroyed.
template <class Slot>
struct TLevel {
    std::deque<std::unique_ptr<Slot>> slots;
    // The workers' columns: n columns of Z moves, as the deal needs them.
    std::vector<TMove> table;
    std::vector<BYTE> columnCounts;
    // Threads not yet collected, and the slot of each.
    std::vector<platform::ThreadHandle> handles;
    std::vector<int> owners;
    // Each worker's key for the progress reporter: its clone's ply stack.
    std::vector<const char*> keys;
    // Workers whose bodies are over (their threads end next).
    std::atomic<int> nEnded{0};

    TLevel() = default;
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;
    ~TLevel() { DestroySlots(slots); }

    int Count() const { return static_cast<int>(slots.size()); }
    Slot& At(int j) { return *slots[static_cast<std::size_t>(j)]; }
    bool HasEnded(int j) { return At(j).pThread == nullptr || platform::IsThreadDone(*At(j).pThread); }
};

template <class Slot, class Variant>
class TLevelDriver {
public:
    TLevelDriver(TChessboard& node, unsigned (*threadProc)(Slot*), const Variant& variant)
        : m_node(node), m_ctx(*node.m_pSearchContext), m_problem(*node.m_pProblem), m_state(m_problem.Run().m_schedulerState),
          m_branch(m_ctx.m_placement.BranchId()), m_threadProc(threadProc), m_variant(variant)
    {
    }

    TLevelHandOff Run(BYTE count, TMove* moves)
    {
        // The root (place 0) and a node outside the stack are searched alone.
        const int stackIndex = PlyStackIndexOf(m_ctx, m_node);
        if (stackIndex <= 0)
            return TLevelHandOff::NotStarted();
        m_stackIndex = stackIndex;
        const int n = CountLevelWorkers(count, m_ctx.m_levelWorker.ThreadCap(), m_problem.GetSavedThreadCount());
        const int f = GetFirstChildBranchId(m_node);
        // Branch ids must stay apart from "all branches" (-1) and from each other.
        if (f < 0 || f + n - 1 > std::numeric_limits<std::int16_t>::max())
            return TLevelHandOff::NotStarted();
        m_firstBranch = f;
        if (!PrepareContainers(count, moves, n))
            return TLevelHandOff::NotStarted();
        for (int j = 0; j < n; ++j) {
            if (!StartWorker(j)) {
                AbortStartedWorkers(j);
                return TLevelHandOff::NotStarted();
            }
        }
        for (int j = 0; j < n; ++j)
            m_level.At(j).state.exchange(kSlotRunning);
        // This thread counts no nodes while it waits for its workers.
        NoteLongWaitAhead();
        return TLevelHandOff::Answered(Poll());
    }

private:
    void AllocateSlots(int n)
    {
        if (g_bSlotAllocationFailsForTesting.load())
            throw std::bad_alloc();
        ResizeSlots(m_level.slots, static_cast<std::size_t>(n));
    }

    bool PrepareContainers(BYTE count, const TMove* moves, int n)
    {
        try {
            const int z = (count + n - 1) / n;
            m_level.table.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(z));
            m_level.columnCounts.resize(static_cast<std::size_t>(n));
            DealMovesToColumns(moves, count, n, m_level.table.data(), m_level.columnCounts.data());
            m_z = z;
        } catch (const std::bad_alloc&) {
            return false;
        }
        if constexpr (kSlotFailureReachesCaller<Slot>)
            AllocateSlots(n);
        try {
            if constexpr (!kSlotFailureReachesCaller<Slot>)
                AllocateSlots(n);
            m_level.handles.reserve(static_cast<std::size_t>(n));
            m_level.owners.reserve(static_cast<std::size_t>(n));
            m_level.keys.reserve(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            // A failed allocation here starts no level: no thread exists yet, so the node searches alone.
            return false;
        }
        return true;
    }

    // A copy of the context's owner with a clone of the context; the clone
    // holds the node at the same place of its ply stack. Only the first
    // worker's clone keeps the lists of the plies above the node (its line
    // shows the moves that led to the node); the node's own context keeps
    // them for its callers.
    TChessboard* NewWorkerPosition(int j)
    {
        TChessboard* position = nullptr;
        try {
            position = new TChessboard(nullptr);
            std::memcpy(static_cast<void*>(position), static_cast<const void*>(m_ctx.m_placement.Owner()), sizeof(TChessboard));
            position->m_pSearchContext = nullptr;
            position->m_pSearchContext = m_ctx.Clone(position);
        } catch (...) {
            delete position;
            return nullptr;
        }
        TSearchContext& clone = *position->m_pSearchContext;
        clone.m_placement.SetBranchId(static_cast<std::int16_t>(m_firstBranch + j));
        clone.m_levelWorker.MarkMultithreadingLevelWorker();
        // The clone keeps no link to its parent's context or ply stack: nothing a worker runs reads one.
        // The workers past the first forget the lists above the node; the node's own context keeps them,
        // as they are its callers' lists, read again once the level returns.
        if (j > 0)
            ForgetListsAboveNode(clone);
        return position;
    }

    void ForgetListsAboveNode(TSearchContext& clone) const
    {
        for (int ply = m_node.m_shPliesLeft + 1; ply < TSearchContext::kPlyStackSize; ++ply) {
            clone.m_plyMoves.ForgetMoves(ply);
        }
    }

    bool StartWorker(int j)
    {
        TChessboard* position = NewWorkerPosition(j);
        if (position == nullptr)
            return false;
        Slot& slot = m_level.At(j);
        slot.pOwnPosition = position;
        slot.pSearchedPosition = &position->m_pSearchContext->PlySlot(m_stackIndex);
        WriteSlotVariant(slot, m_variant);
        slot.shBranchId = static_cast<std::int16_t>(m_firstBranch + j);
        slot.byMoveCount = m_level.columnCounts[static_cast<std::size_t>(j)];
        slot.pMoves = m_level.table.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_z);
        m_level.keys.push_back(reinterpret_cast<const char*>(position->m_pSearchContext->m_stacks.PlyStack()));
        if (g_nFailingWorkerForTesting.load() == j)
            return false;
        Slot* target = &slot;
        unsigned (*const proc)(Slot*) = m_threadProc;
        // The driver's wait (AwaitWorkerOrStop) is woken when the body is
        // over, on every path out of it; the address only names its wake list.
        TWorkerEndNotice notice{&m_level.nEnded, WakeAddress()};
        CountWorkerStarted();
        platform::ThreadHandle thread = platform::StartThread(
            [target, proc, notice] {
                const TWorkerEndNotice::TOnExit onExit(notice);
                proc(target);
            },
            platform::StackSizeForPlies(m_node.m_shPliesAtStart), SolveThreadPriority(m_problem));
        if (!thread) {
            g_nRunningLevelWorkers.fetch_sub(1);
            return false;
        }
        try {
            slot.pThread = new platform::ThreadHandle(thread);
            m_level.handles.push_back(thread);
            m_level.owners.push_back(j);
        } catch (const std::bad_alloc&) {
            // The thread exists: it must be told to go and be waited for.
            slot.state.exchange(kSlotAbort);
            platform::WaitForThread(thread);
            return false;
        }
        slot.dwThreadId = static_cast<DWORD>(platform::ThreadId(thread));
        return true;
    }

    void AbortStartedWorkers(int started)
    {
        for (int j = 0; j < started; ++j)
            m_level.At(j).state.exchange(kSlotAbort);
        if (!m_level.handles.empty())
            platform::WaitForAllThreads(m_level.handles.data(), m_level.handles.size());
    }

    // The node's thread is aborted: so is every worker still searching, through
    // its own context, and the driver only waits for them from now on.
    // The workers of an aborted thread are aborted too rather than searching on to their end: the abort stands in for a stop of the branch.
    bool PassOnAbort()
    {
        if (!IsAborted(m_ctx))
            return false;
        if (!m_bAbortPassedOn) {
            m_bAbortPassedOn = true;
            for (int j = 0; j < m_level.Count(); ++j) {
                const TChessboard* own = m_level.At(j).pOwnPosition;
                if (IsSlotRunning(m_level.At(j)) && own != nullptr && own->m_pSearchContext != nullptr)
                    own->m_pSearchContext->m_pause.Abort();
            }
        }
        return true;
    }

    // The address the driver's wait sleeps on: the node's own pause byte,
    // whose abort notifies it; a worker's end notifies it too, and every
    // write of the scheduler block (a stop, a mate's stop elsewhere) wakes
    // every wait.
    const void* WakeAddress() const { return m_ctx.m_pause.PollByte(); }

    // A worker not yet collected is over: its thread ends next.
    bool AnyCollectableWorker() const { return m_level.nEnded.load() > m_nCollected; }

    // What ends the driver's wait besides a worker's end: a stop of its
    // branch not given over to an abort, or an abort not yet passed on.
    bool HasStopOrAbortToServe() const
    {
        if (IsAborted(m_ctx))
            return !m_bAbortPassedOn;
        return IsOwnBranchStopped(m_state, m_branch);
    }

    // Waits, without a timer, until a worker's thread has ended (its index
    // among the handles, or a failed wait's code) or the branch has a stop
    // or an abort to serve (kWaitTimedOut). Each wake-up comes from what it
    // waits for: a worker's answer (then its thread's end), a write of the
    // scheduler block, or the node's abort.
    int AwaitWorkerOrStop()
    {
        for (;;) {
            const int h = platform::WaitForAnyThread(m_level.handles.data(), m_level.handles.size(), 0);
            if (h != platform::kWaitTimedOut || HasStopOrAbortToServe())
                return h;
            if (AnyCollectableWorker())
                return platform::WaitForAnyThread(m_level.handles.data(), m_level.handles.size());
            platform::WaitForChange(WakeAddress(), platform::kWaitForever,
                                    [this] { return !AnyCollectableWorker() && !HasStopOrAbortToServe(); });
        }
    }

    // Waits for the workers one by one until a mate, a stop of this branch or the end of them all.
    TSearchResult Poll()
    {
        while (!m_level.handles.empty()) {
            if (platform::WaitForAllThreads(m_level.handles.data(), m_level.handles.size(), 0))
                break;
            // Looks for what a 1 ms poll of the threads would look for (a
            // thread's end, a stop of this branch, an abort), woken by each
            // of them instead of every millisecond: a deep solve's drivers
            // cost a wake-up per event, not per millisecond each.
            int h = AwaitWorkerOrStop();
            while (h == platform::kWaitTimedOut) {
                if (IsOwnBranchStopped(m_state, m_branch) && !PassOnAbort())
                    return StopOwnBranch();
                PassOnAbort();
                h = AwaitWorkerOrStop();
            }
            if (h < 0)
                continue;
            const int k = m_level.owners[static_cast<std::size_t>(h)];
            TSearchResult v = m_level.At(k).result.load();
            const WORD w = m_level.At(k).resultWord.load();
            if (v != SEARCH_MATE && AnyFinishedWorkerMated())
                v = SEARCH_MATE;
            if (v == SEARCH_MATE)
                return StopOthersAfterMate(k);
            if (v == SEARCH_REPETITION)
                m_e = std::min(m_e, w);
            m_r = FoldLevelResult(m_r, v);
            m_level.handles.erase(m_level.handles.begin() + h);
            m_level.owners.erase(m_level.owners.begin() + h);
            ++m_nCollected;
        }
        return Finish();
    }

    bool AnyFinishedWorkerMated()
    {
        for (int j = 0; j < m_level.Count(); ++j)
            if (m_level.At(j).state.load() == kSlotDone && m_level.At(j).result.load() == SEARCH_MATE)
                return true;
        return false;
    }

    // Every worker has ended: their answers folded into the node's. A mate
    // among them is the node's mate (as signed bytes 0 would hide it).
    TSearchResult Finish()
    {
        WaitUntilNoWorkerRuns();
        for (int j = 0; j < m_level.Count(); ++j) {
            Slot& slot = m_level.At(j);
            const TSearchResult v = slot.result.load();
            if (v == SEARCH_MATE) {
                ReportWorkersEnded();
                return SEARCH_MATE;
            }
            m_r = FoldLevelResult(m_r, v);
            if (v == SEARCH_REPETITION)
                m_e = std::min(m_e, slot.resultWord.load());
        }
        ReportWorkersEnded();
        if (m_r == SEARCH_REPETITION)
            m_ctx.m_plyMoves.SetRepetitionWord(m_node.m_shPliesLeft - 1, m_e == 0xFFFF ? 0 : m_e);
        return m_r;
    }

    void WaitUntilNotRunning(const Slot& slot)
    {
        while (IsSlotRunning(slot)) {
            PassOnAbort();
            // A stopped worker leaves the running state at its next poll (an ended one has left it): a yield between looks.
            std::this_thread::yield();
        }
    }

    // Every worker has published its answer and its thread has ended, so
    // that nothing of this level is left running when the driver returns. A
    // reorder above the node that made a worker give up its search makes
    // the node's thread give up too: the answers are no verdict.
    void WaitUntilNoWorkerRuns()
    {
        for (int j = 0; j < m_level.Count(); ++j)
            WaitUntilNotRunning(m_level.At(j));
        if (!m_level.handles.empty())
            platform::WaitForAllThreads(m_level.handles.data(), m_level.handles.size());
        for (int j = 0; j < m_level.Count(); ++j) {
            const TChessboard* own = m_level.At(j).pOwnPosition;
            if (own != nullptr && own->m_pSearchContext != nullptr &&
                own->m_pSearchContext->m_abandonedReorder.Level() > m_node.m_shPliesLeft)
                m_ctx.m_abandonedReorder.Merge(own->m_pSearchContext->m_abandonedReorder);
        }
    }

    // The reporter is read again before each worker: one removed meanwhile
    // hears of no further worker.
    void ReportWorkersEnded()
    {
        for (const char* key : m_level.keys)
            if (const TProgressCallback progress = g_pfnProgressCallback.load())
                progress(nullptr, key);
    }

    // How the stop of one worker after a mate ended.
    enum class TForwarding { WorkerStopped, StopForAll, OwnBranchStopped, Aborted };

    // A worker mated: the others are stopped one at a time, in slot order,
    // each by a stop addressed to its branch.
    TSearchResult StopOthersAfterMate(int finder)
    {
        for (int j = 0; j < m_level.Count(); ++j) {
            if (j == finder || !IsSlotRunning(m_level.At(j)))
                continue;
            const TForwarding outcome = StopWorkerAfterMate(j);
            if (outcome == TForwarding::StopForAll || outcome == TForwarding::Aborted)
                break;
            // Our own branch is being stopped: its stop is served instead. An
            // ordinary level's mate no longer counts (the node above is
            // abandoning us); a forced-mate level's mate is a mate all the same,
            // and its thread, which gave up for the stop, unwinds with it.
            if (outcome == TForwarding::OwnBranchStopped) {
                const TSearchResult stopped = StopOwnBranch();
                return kTakesHandOverLock<Slot> ? stopped : SEARCH_MATE;
            }
        }
        WaitUntilNoWorkerRuns();
        ReportWorkersEnded();
        return SEARCH_MATE;
    }

    // One worker stopped under the hand-over lock. The lock is only tried:
    // a driver below may hold it while it waits for its own worker, and that
    // worker may be ours; meanwhile a stop of our own branch is served at once.
    // Once the worker has ended, the request its stop replaced comes back.
    TForwarding StopWorkerAfterMate(int j)
    {
        Slot& slot = m_level.At(j);
        const std::int16_t target = slot.shBranchId;
        for (;;) {
            if (!IsSlotRunning(slot))
                return TForwarding::WorkerStopped;
            if (PassOnAbort())
                return TForwarding::Aborted;
            if (kTakesHandOverLock<Slot> && !g_csHandOver.TryEnter()) {
                if (IsOwnBranchStopped(m_state, m_branch))
                    return TForwarding::OwnBranchStopped;
                if (IsStopForAllExactly(m_state))
                    return TForwarding::StopForAll;
                // Tried again after a yield: blocking here could wait on a driver below that waits on us.
                std::this_thread::yield();
                continue;
            }
            const THandOverHeld held(kTakesHandOverLock<Slot>);
            bool bOwnStopped = false;
            bool bAborted = false;
            // No time-out: the stop's holder lifts it (IsStopOfAnotherBranch), or a stop for all ends the wait.
            while (IsStopOfAnotherBranch(m_state, target)) {
                if ((bOwnStopped = IsOwnBranchStopped(m_state, m_branch)) || (bAborted = PassOnAbort()))
                    break;
                // A yield between looks: the other branch's stop lasts until its worker ends.
                std::this_thread::yield();
            }
            if (bOwnStopped)
                return TForwarding::OwnBranchStopped;
            if (bAborted)
                return TForwarding::Aborted;
            if (IsStopForAllExactly(m_state))
                return TForwarding::StopForAll;
            TSchedulerRequest previous;
            if (!m_state.TrySetBranchStopKeeping(target, previous))
                continue;
            bool bTakenOver = false;
            while (IsSlotRunning(slot)) {
                if (m_level.HasEnded(j))
                    break;
                if ((bTakenOver = m_state.Owner() != target))
                    break;
                PassOnAbort();
                // The stopped worker ends at its next poll: a yield between looks.
                std::this_thread::yield();
            }
            if (bTakenOver)
                continue;
            // The request the stop replaced is put back, not cleared: see
            // PutBackAfterBranchStop for why a pause or a reorder must survive.
            // Writing state 0 here instead would drop a user's pause or another branch's reorder.
            m_state.PutBackAfterBranchStop(target, previous);
            return TForwarding::WorkerStopped;
        }
    }

    // A stop addressed to this node's branch: passed down to every running
    // worker in slot order, then handed back to the branch.
    TSearchResult StopOwnBranch()
    {
        std::int16_t t = m_branch;
        for (int j = 0; j < m_level.Count(); ++j) {
            Slot& slot = m_level.At(j);
            if (!IsSlotRunning(slot))
                continue;
            if (!StopWorkerOfStoppedBranch(j, t))
                break;
        }
        m_state.ReturnBranchStopTo(m_branch);
        WaitUntilNoWorkerRuns();
        ReportWorkersEnded();
        // The node's thread gives up for the stop too, whatever becomes of it before the thread has unwound.
        return GiveUpForStop(m_node);
    }

    // False when a stop for every branch came, or the node's thread is
    // aborted: nothing is left to forward. A stop another branch holds is
    // waited out, unless it is this node's own branch again (then its
    // workers are stopped on, as they would be anyway).
    bool StopWorkerOfStoppedBranch(int j, std::int16_t& t)
    {
        Slot& slot = m_level.At(j);
        const std::int16_t target = slot.shBranchId;
        for (;;) {
            // Waits while another branch than t holds a stop, unless the node's own branch is stopped again:
            // that stop is served here, or the wait would never end.
            while (IsStopOfAnotherBranch(m_state, t) && !IsOwnBranchStopped(m_state, m_branch)) {
                if (PassOnAbort())
                    return false;
                // A yield between looks: the other branch's stop lasts until its worker ends.
                std::this_thread::yield();
            }
            if (IsStopForAllExactly(m_state) || PassOnAbort())
                return false;
            if (!m_state.TrySetBranchStopUnlessStopForAll(target))
                continue;
            t = target;
            bool bTakenOver = false;
            while (IsSlotRunning(slot) && !m_level.HasEnded(j)) {
                if ((bTakenOver = m_state.Owner() != target))
                    break;
                if (PassOnAbort())
                    return false;
                // The stopped worker ends at its next poll: a yield between looks.
                std::this_thread::yield();
            }
            if (!bTakenOver)
                return true;
        }
    }

    TChessboard& m_node;
    TSearchContext& m_ctx;
    TChessProblem& m_problem;
    TSchedulerState& m_state;
    const std::int16_t m_branch;
    unsigned (*const m_threadProc)(Slot*);
    const Variant m_variant;
    int m_stackIndex = 0;
    int m_firstBranch = 0;
    int m_z = 0;
    bool m_bAbortPassedOn = false;
    // Workers whose thread ends Poll has taken in.
    int m_nCollected = 0;
    TLevel<Slot> m_level;
    TSearchResult m_r = SEARCH_NO_MATE;
    WORD m_e = 0xFFFF;
};

TLevelHandOff StartLevel(TChessboard& node, BYTE count, TMove* moves, bool bLog)
{
    TQ_CHECK(node.IsWhiteToMove() && (count == 0 || moves != nullptr));
    if (count == 0)
        return TLevelHandOff::Answered(SEARCH_NO_MATE);
    if (node.m_pSearchContext == nullptr || node.m_pProblem == nullptr)
        return TLevelHandOff::NotStarted();
    if (node.m_pProblem->Run().m_schedulerState.IsStopFor(node.m_pSearchContext->m_placement.BranchId()))
        return TLevelHandOff::Answered(GiveUpForStop(node));
    return RunMultithreadingLevel(node, count, moves, &FindMateMultithreadingLevelThreadProc, bLog);
}

} // namespace

template <class Slot, class Variant>
TLevelHandOff RunMultithreadingLevel(TChessboard& node, BYTE count, TMove* moves, unsigned (*threadProc)(Slot*), const Variant& variant)
{
    TLevelDriver<Slot, Variant> driver(node, threadProc, variant);
    return driver.Run(count, moves);
}

template TLevelHandOff RunMultithreadingLevel(TChessboard&, BYTE, TMove*, unsigned (*)(TMultithreadingLevelThread*), const bool&);
template TLevelHandOff RunMultithreadingLevel(TChessboard&, BYTE, TMove*, unsigned (*)(TMultithreadingLevelThreadFFM*), const TFFMVariant&);

void WriteSlotVariant(TMultithreadingLevelThread& slot, const bool& bLog)
{
    slot.bLog = bLog ? 1 : 0;
    slot.searchKind = TSlotSearchKind::MainSearch;
}

int CountLevelWorkers(int count, int threadCap, unsigned savedThreadCount)
{
    int n = std::min(count, std::max(threadCap, 1));
    const int saved = static_cast<int>(std::min<unsigned>(savedThreadCount, 255));
    if (saved > 1 && saved < n)
        n = saved;
    return std::min(n, kMaxLevelWorkers);
}

int DealMovesToColumns(const TMove* moves, int count, int n, TMove* table, BYTE* columnCounts)
{
    const int z = (count + n - 1) / n;
    std::fill(columnCounts, columnCounts + n, 0);
    for (int i = 0; i < count; ++i) {
        const int column = i % n;
        table[column * z + i / n] = moves[i];
        ++columnCounts[column];
    }
    return z;
}

TSearchResult FoldLevelResult(TSearchResult level, TSearchResult worker)
{
    return static_cast<std::int8_t>(ResultCode(worker)) < static_cast<std::int8_t>(ResultCode(level)) ? worker : level;
}

unsigned FindMateMultithreadingLevelThreadProc(TMultithreadingLevelThread* slot)
{
    if (!AwaitGoSignal(*slot))
        return 1;
    TChessboard& node = *slot->pSearchedPosition;
    TQ_CHECK(node.m_pSearchContext != nullptr && node.IsWhiteToMove() && node.m_shPliesLeft < TSearchContext::kPlyStackSize);
    TSearchContext& X = *node.m_pSearchContext;
    X.m_handOver.HandOverMoves(slot->pMoves, slot->byMoveCount, THandOverState::kSlotHandedOver);
    const TChessboard* root = &node;
    while (root->m_pParent != nullptr)
        root = root->m_pParent;
    X.m_placement.SetRoot(root);
    TSearchResult result = SEARCH_NO_MATE;
    if (slot->searchKind == TSlotSearchKind::MainSearch) {
        TNodeCountBatch nodes(node.m_pProblem != nullptr ? &node.m_pProblem->Run().m_counters.NodeCounter() : nullptr);
        // A search that throws has no answer: it is reported (the solve stops
        // with its error) and the worker answers interrupted, not "no mate",
        // so that its column is never taken for refuted.
        result = SEARCH_INTERRUPTED;
        RunReportingFailure(node.m_pProblem, [&] {
            if (g_bWorkerSearchFailsForTesting.load())
                throw std::bad_alloc();
            result = slot->bLog ? FindWhiteMateWithLog(node, true) : FindWhiteMate(node, true);
        });
    }
    if (X.m_progressReport.GiveBackBranchStop() && node.m_pProblem != nullptr)
        node.m_pProblem->Run().m_schedulerState.ReleaseBranchStop();
    PublishSlotResult(*slot, result, X.m_plyMoves.RepetitionWord(node.m_shPliesLeft));
    return 1;
}

int CountRunningLevelWorkers() { return g_nRunningLevelWorkers.load(); }

int TakePeakRunningLevelWorkers() { return g_nPeakLevelWorkers.exchange(g_nRunningLevelWorkers.load()); }

void SetLevelWorkerStartFailureForTesting(int workerIndex) { g_nFailingWorkerForTesting.store(workerIndex); }

void SetLevelSlotAllocationFailureForTesting(bool bFail) { g_bSlotAllocationFailsForTesting.store(bFail); }

void SetLevelWorkerSearchFailureForTesting(bool bFail) { g_bWorkerSearchFailsForTesting.store(bFail); }

TLevelHandOff StartMultithreadingLevel(TChessboard& board, BYTE count, TMove* moves, bool, TLevelLog log)
{
    return StartLevel(board, count, moves, log == TLevelLog::Logged);
}
