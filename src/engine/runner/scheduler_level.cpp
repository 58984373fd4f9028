#include "engine/runner/scheduler_level.h"
#include "engine/runner/worker_failure_guard.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/runner/first_move_drivers.h"
#include "engine/runner/ply_stack_place.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "platform/change_wait.h"
#include "platform/kept_blocks.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"
#include "registers/long_wait_look.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/black_node_edge.h"
#include "engine/search/nodes/black_node_log.h"

using enum TSearchResult;

namespace {

// The runner's level behind a level of the contexts' maps: every level a node
// holds was opened by CreateSchedulerLevel.
TWorkerSchedulerLevel* WorkerLevel(TSchedulerLevel* level) { return static_cast<TWorkerSchedulerLevel*>(level); }

// Serialises starts, pauses and resumes of every level. Re-entrant: the pause
// of a level below is entered on the thread that already holds it.
platform::CriticalSection g_csScheduler{2000};
std::atomic<int> g_nRunningSchedulerWorkers{0};
std::atomic<int> g_nPeakSchedulerWorkers{0};
std::atomic<TSchedulerWorkerDoneHook> g_workerDoneHook{nullptr};
std::atomic<int> g_nSchedulerWorkerCapOverride{-1};
std::atomic<bool> g_bWorkerSearchFailsForTesting{false};

void CallWorkerDoneHook(TSearchContext* workerContext, TSearchContext* replacement)
{
    if (const TSchedulerWorkerDoneHook hook = g_workerDoneHook.load())
        hook(workerContext, replacement);
}

constexpr TQuantumRow kQuantumRows[9] = {
    {3, -1, 10}, {5, 0, 7}, {11, 1, 3}, {17, 2, 2}, {21, 3, 2}, {25, 5, 2}, {35, 8, 2}, {55, 13, 2}, {83, 21, 2},
};

// Slot arrays of closed levels, kept for the levels opened next: a deep
// solve opens and closes a level at nearly every white node of its band,
// and the 248 slots of each cost more to have afresh than the few it touched
// cost to reset.
class TSlotArrays {
public:
    // A level has 248 slots, more than a legal position's moves (218 at most):
    // a move at or past them gets no worker (StartThread refuses it), and the
    // node searches it itself.
    static constexpr int kSlots = 248;

    TSchedulerWorker* Take()
    {
        if (TSchedulerWorker* slots = m_kept.TakeKept())
            return slots;
        return new TSchedulerWorker[kSlots];
    }
    // The array of a level whose workers have all ended and whose positions are freed.
    void Give(TSchedulerWorker* slots, int touched)
    {
        if (slots == nullptr)
            return;
        for (int k = 0; k < touched; ++k)
            slots[k].Reset();
        if (!m_kept.Keep(slots))
            delete[] slots;
    }

private:
    TKeptBlocks<TSchedulerWorker, 64> m_kept;
};

// Lives until the process is gone: levels may close on threads still running while it exits.
TSlotArrays& SlotArrays()
{
    static auto* arrays = new TSlotArrays;
    return *arrays;
}

} // namespace

void TSchedulerWorker::Reset()
{
    pWorkerPosition = nullptr;
    thread.reset();
    unstarted.store(1);
    paused.store(0);
    done.store(0);
    ended.store(0);
    savedPaused.store(0);
    pSearched = nullptr;
    move = TMove{};
    pNodeContext = nullptr;
    bChildInWorker = false;
    result.store(SEARCH_UNDECIDED);
    credit.store(0);
    repetitionWord.store(0);
}

TQuantumRow QuantumRowFor(int g) { return kQuantumRows[std::clamp(-g, 0, 8)]; }

platform::ThreadPriority LowerThreadPriority(platform::ThreadPriority priority)
{
    using P = platform::ThreadPriority;
    const auto lower = [](P p) {
        switch (p) {
        case P::Highest: return P::AboveNormal;
        case P::AboveNormal: return P::Normal;
        case P::Normal: return P::BelowNormal;
        case P::BelowNormal: return P::Lowest;
        case P::Lowest: return P::Idle;
        default: return p;
        }
    };
    return lower(lower(priority));
}

int CountRunningSchedulerWorkers() { return g_nRunningSchedulerWorkers.load(); }

void SetSchedulerWorkerDoneHook(TSchedulerWorkerDoneHook hook) { g_workerDoneHook.store(hook); }

int TakePeakSchedulerWorkers() { return g_nPeakSchedulerWorkers.exchange(g_nRunningSchedulerWorkers.load()); }

int SchedulerWorkerCap()
{
    static const int cap = static_cast<int>(std::min<std::uint64_t>(platform::TotalPhysicalMemory() / (1024 * 1024) * 20 / 100, 1 << 30));
    const int own = g_nSchedulerWorkerCapOverride.load();
    return own >= 0 ? own : cap;
}

void SetSchedulerWorkerCapOverride(int cap) { g_nSchedulerWorkerCapOverride.store(cap >= 0 ? cap : -1); }

void SetSchedulerWorkerSearchFailureForTesting(bool bFail) { g_bWorkerSearchFailsForTesting.store(bFail); }

TWorkerSchedulerLevel::TWorkerSchedulerLevel(TChessboard& node, TWorkerSchedulerLevel* parent, BYTE hint) : TWorkerSchedulerLevel(node, parent, hint, false, 0)
{
}

TWorkerSchedulerLevel* TWorkerSchedulerLevel::ConstructCustom(TChessboard& node, TWorkerSchedulerLevel* parent, BYTE hint, BYTE customBound)
{
    return new TWorkerSchedulerLevel(node, parent, hint, true, customBound);
}

TWorkerSchedulerLevel::TWorkerSchedulerLevel(TChessboard& node, TWorkerSchedulerLevel* parent, BYTE hint, bool bCustom, BYTE customBound)
    : m_node(node), m_ctx(node.m_pSearchContext), m_problem(node.m_pProblem), m_pParent(parent), m_p(node.m_shPliesLeft),
      m_s(node.m_shPliesAtStart), m_hint(hint)
{
    m_S = static_cast<BYTE>(std::min<int>(m_problem->m_bySchedulerLevels, kMaxSchedulerLevels));
    m_M = m_problem->m_byMultithreadingLevels;
    const int d = m_s - m_p;
    m_inBand = (2 * m_M - 2 < d && d <= 2 * (m_M + m_S) - 2) ? 1 : 0;
    if (bCustom) {
        m_customBound = customBound;
        m_inBand = 1;
    }
    // Room for every move a white node can have (248 slots). The batch's own count, which
    // the node passes with each start, is not kept: the slots above it stay
    // unstarted, so every walk over all slots answers as one over the batch,
    // and no start writes a count that other levels' threads walk by.
    m_count = TSlotArrays::kSlots;
    m_workers = SlotArrays().Take();
    if (m_pParent != nullptr)
        EnterParentsChildren();
}

void TWorkerSchedulerLevel::EnterParentsChildren()
{
    for (;;) {
        try {
            TCriticalSectionLock lock(m_pParent->m_csChildren);
            m_pParent->m_children.insert(this);
            return;
        } catch (const std::bad_alloc&) {
            // Memory freed by another thread lets the next try succeed.
            std::this_thread::yield();
        }
    }
}

TWorkerSchedulerLevel::~TWorkerSchedulerLevel()
{
    m_closing.store(1);
    // Pauses and resumes run under the scheduler lock and leave a closing
    // level alone: once this lock was had, none touches the workers any more.
    {
        TCriticalSectionLock drain(g_csScheduler);
    }
    MarkStopped();
    for (;;) {
        for (int k = 0; k < m_count; ++k)
            if (m_workers[k].thread)
                platform::WaitForThread(m_workers[k].thread);
        if (m_running.load() == 0)
            break;
        // Woken by the last worker's end, at most 1 ms.
        platform::WaitForChange(&m_running, 1, [this] { return m_running.load() != 0; });
    }
    for (int k = 0; k < m_count; ++k) {
        TSchedulerWorker& w = m_workers[k];
        if (w.pWorkerPosition != nullptr) {
            CallWorkerDoneHook(w.pWorkerPosition->m_pSearchContext, w.pNodeContext);
            DeleteSearchContext(*w.pWorkerPosition);
            delete w.pWorkerPosition;
            w.pWorkerPosition = nullptr;
        }
    }
    if (m_pParent != nullptr) {
        TCriticalSectionLock lock(m_pParent->m_csChildren);
        m_pParent->m_children.erase(this);
    }
    SlotArrays().Give(m_workers, m_slotsTouched);
}

// Closes the level and aborts its workers and every level opened inside them
// (those levels are destroyed by their own nodes once their workers return).
void TWorkerSchedulerLevel::MarkStopped()
{
    m_closing.store(1);
    // A node waiting while the level is paused goes on at once.
    platform::NotifyChange(&m_paused);
    for (int k = 0; k < m_count; ++k) {
        TSchedulerWorker& w = m_workers[k];
        if (w.unstarted != 0 || w.pWorkerPosition == nullptr)
            continue;
        TSearchContext* X = w.pWorkerPosition->m_pSearchContext;
        X->m_nesting.RefuseStores();
        X->m_pause.Abort();
        // This level's own entry stays in the worker's map: aborted, the worker
        // opens no level under it, and the readers of a worker's map take only
        // the levels below their own.
        X->m_schedulerLevels.VisitPatiently(w.ended, [this](const TSchedulerLevelsState::TLevels& levels) {
            for (const auto& [plies, level] : levels)
                if (plies < m_p && level != this)
                    WorkerLevel(level)->MarkStopped();
        });
    }
}

std::int16_t TWorkerSchedulerLevel::FindFreeSlot()
{
    if (m_running.load() == 0)
        return -1;
    for (int k = 0; k < m_count; ++k)
        if (IsRunning(k))
            return static_cast<std::int16_t>(k);
    return -1;
}

bool TWorkerSchedulerLevel::IsStopForContext(const TSearchContext* ctx) const
{
    if (ctx->m_pause.IsAborted())
        return true;
    const TSchedulerState& S = m_problem->Run().m_schedulerState;
    if (!IsAddressedToBranch(S, ctx))
        return false;
    const BYTE state = S.State();
    return state >= SCHEDULER_STOP || (state == SCHEDULER_REORDER && S.ReorderLevel() > m_problem->m_shPlies);
}

void TWorkerSchedulerLevel::WaitWhileHeld(const TSearchContext* ctx, std::chrono::milliseconds step) const
{
    const BYTE levelPaused = m_paused.load();
    const BYTE pause = ctx->m_pause.Value();
    const BYTE state = m_problem->Run().m_schedulerState.State();
    const auto bUnchanged = [&] {
        return m_paused.load() == levelPaused && ctx->m_pause.Value() == pause && m_problem->Run().m_schedulerState.State() == state &&
               m_closing.load() == 0;
    };
    const auto ms = static_cast<std::uint32_t>(step.count());
    if (levelPaused != 0)
        platform::WaitForChange(&m_paused, ms, bUnchanged);
    else if (pause != TPauseState::kRun)
        ctx->m_pause.WaitForChange(ms, bUnchanged);
    // Otherwise the hold ended between the caller's look and the reads above: the caller looks again at once.
}

bool TWorkerSchedulerLevel::CheckStopRequest() { return m_closing.load() != 0 || IsStopForContext(m_ctx); }

bool TWorkerSchedulerLevel::CheckWorkerStopRequest(int slot)
{
    const TSchedulerWorker& w = m_workers[slot];
    if (w.pWorkerPosition != nullptr && IsStopForContext(w.pWorkerPosition->m_pSearchContext))
        return true;
    return CheckStopRequest();
}

TChessboard* TWorkerSchedulerLevel::CreateWorkerPosition(int slot)
{
    (void)slot;
    TChessboard* position = nullptr;
    try {
        position = new TChessboard(nullptr);
        std::memcpy(static_cast<void*>(position), static_cast<const void*>(m_ctx->m_placement.Owner()), sizeof(TChessboard));
        position->m_pSearchContext = nullptr;
        position->m_pSearchContext = m_ctx->Clone(position);
    } catch (...) {
        delete position;
        return nullptr;
    }
    // The clone keeps the node's levels (this one and those above it), so that
    // a level its search opens finds its parent; it adds and removes its own.
    // It is marked as this level's worker; a first-worker mark and a link to
    // the node's context are not kept: nothing the worker runs reads them.
    position->m_pSearchContext->m_levelWorker.MarkSchedulerWorker(m_p);
    position->m_pSearchContext->m_pause.Resume();
    const int r = m_ctx->m_placement.Owner()->m_shPliesLeft;
    for (int ply = r + 1; ply < TSearchContext::kPlyStackSize; ++ply) {
        m_ctx->m_plyMoves.ForgetMoves(ply);
    }
    return position;
}

bool TWorkerSchedulerLevel::MayFirstWorkerKeepPriority() const
{
    for (const TWorkerSchedulerLevel* level = m_pParent; level != nullptr; level = level->m_pParent) {
        for (int k = 0; k < level->m_count; ++k) {
            if (level->IsRunning(k)) {
                if (level->m_workers[k].paused != 0)
                    return false;
                break;
            }
        }
    }
    return true;
}

bool TWorkerSchedulerLevel::StartThread(const TChessboard& child, int moveIndex, int moveCount)
{
    (void)moveCount;
    if (moveIndex < 0 || moveIndex >= m_count || m_workers[moveIndex].unstarted == 0)
        return false;
    if (g_nRunningSchedulerWorkers.load() >= SchedulerWorkerCap())
        return false;
    const int stackIndex = PlyStackIndexOf(*m_ctx, child);
    if (stackIndex <= 0)
        return false;
    TCriticalSectionLock lock(g_csScheduler, false);
    for (;;) {
        lock.Lock();
        if (m_closing.load() != 0)
            return false;
        if (m_switching.load() != 0) {
            lock.Unlock();
            // Woken by the end of the level's pause or resume, at most 1 ms.
            platform::WaitForChange(&m_switching, 1, [this] { return m_switching.load() != 0; });
            continue;
        }
        const TSearchContext* childCtx = child.m_pSearchContext;
        if (childCtx->m_pause.IsRunning() && m_paused.load() == 0)
            break;
        if (childCtx->m_pause.IsAborted() || IsStopForContext(childCtx))
            return false;
        lock.Unlock();
        WaitWhileHeld(childCtx, ParkedPollInterval(m_problem, childCtx));
    }
    TSchedulerWorker& w = m_workers[moveIndex];
    m_slotsTouched = std::max(m_slotsTouched, moveIndex + 1);
    // A start that failed after its position was made leaves it for the next try.
    if (w.pWorkerPosition != nullptr) {
        DeleteSearchContext(*w.pWorkerPosition);
        delete w.pWorkerPosition;
        w.pWorkerPosition = nullptr;
    }
    if (moveIndex == m_strongChecks) {
        const int checker = child.m_chBlackKingChecker;
        if (checker >= 0 && (checker == 64 || checker != child.m_LastMove.to))
            ++m_strongChecks;
    }
    TChessboard* position = CreateWorkerPosition(moveIndex);
    if (position == nullptr)
        return false;
    w.pWorkerPosition = position;
    w.pSearched = &position->m_pSearchContext->PlySlot(stackIndex);
    w.move = child.m_LastMove;
    w.pNodeContext = child.m_pSearchContext;
    w.bChildInWorker = child.m_pSearchContext->m_levelWorker.IsSchedulerWorker();
    if (m_closing.load() != 0)
        return false;
    m_running.fetch_add(1);
    const int now = g_nRunningSchedulerWorkers.fetch_add(1) + 1;
    for (int peak = g_nPeakSchedulerWorkers.load(); now > peak && !g_nPeakSchedulerWorkers.compare_exchange_weak(peak, now);) {
    }
    w.unstarted = 0;
    platform::ThreadPriority priority = SolveThreadPriority(*m_problem);
    if (!(moveIndex == 0 && MayFirstWorkerKeepPriority()))
        priority = LowerThreadPriority(priority);
    TWorkerSchedulerLevel* self = this;
    w.thread = platform::StartThread([self, moveIndex] { SchedulerLevelThreadProc(self, moveIndex); },
                                     platform::StackSizeForPlies(child.m_shPliesAtStart), priority);
    if (!w.thread) {
        w.unstarted = 1;
        m_running.fetch_sub(1);
        g_nRunningSchedulerWorkers.fetch_sub(1);
        return false;
    }
    return true;
}

void SchedulerLevelThreadProc(TWorkerSchedulerLevel* level, int slot)
{
    TSchedulerWorker& w = level->m_workers[slot];
    TChessboard& Q = *w.pSearched;
    // The worker searches the black node after the level's white move: its parent is the level's node.
    TQ_CHECK(Q.m_pSearchContext != nullptr && !Q.IsWhiteToMove() && Q.m_pParent != nullptr);
    TQ_CHECK(Q.m_shPliesLeft >= 1 && Q.m_shPliesLeft < TSearchContext::kPlyStackSize);
    TSearchContext& X = *Q.m_pSearchContext;
    // A worker inside another worker's subtree has no context of the node's
    // to show in its place: that one ends with its own worker.
    const bool bChildInWorker = w.bChildInWorker;
    const TChessboard* root = &Q;
    while (root->m_pParent != nullptr)
        root = root->m_pParent;
    X.m_placement.SetRoot(root);
    const bool bStrictEdge = (Q.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && X.m_heuristicParams.EdgeStrict();
    // The setting decides, as for every other worker: a node whose context has
    // no log open yet (a sub-search's, or one that logged nothing) is no reason
    // for its workers to search without it.
    const bool bLog = level->m_problem->Run().Settings().logMoves;
    const bool bKingOnEdgeFirst = Q.m_shPliesLeft >= 17 && Q.m_shPliesAtStart - Q.m_shPliesLeft <= 9 && !bStrictEdge &&
                                  BlackKingEdgeDistance(Q) == 0 && TestLastBlackKingMoveSpecialCase(Q);
    TSearchResult r;
    {
        TNodeCountBatch nodes(&level->m_problem->Run().m_counters.NodeCounter());
        // A search that throws has no answer: it is reported (the solve stops
        // with its error) and the worker answers interrupted, not "no mate",
        // so that the node never takes the move for refuted.
        r = SEARCH_INTERRUPTED;
        RunReportingFailure(level->m_problem, [&] {
            if (g_bWorkerSearchFailsForTesting.load())
                throw std::bad_alloc();
            if (bKingOnEdgeFirst)
                r = bLog ? FindBlackDefenceWithLogWithKingOnEdgeFirst(Q) : FindBlackDefenceWithKingOnEdgeFirst(Q);
            else
                r = bLog ? FindBlackDefenceWithLog(Q) : FindBlackDefence(Q);
        });
    }
    // A worker its level aborted (a reorder served at the level, or the level
    // closing) has no verdict, whatever its search answered on the way out.
    if (!IsMateResult(r) && X.m_pause.IsAborted())
        r = SEARCH_INTERRUPTED;
    w.result.store(r);
    const bool bQuantum = X.m_progressReport.HoldsBranchStop();
    if (r == SEARCH_MATE) {
        // The slot names this worker; the node finds the worker's move in its
        // list, wherever a reorder moved it. The first worker that found a
        // mate keeps the slot: the level's interface gives the node the first
        // mate's slot, which a later mate would change between its reads.
        BYTE none = 0;
        level->m_byMateSlot.compare_exchange_strong(none, static_cast<BYTE>(slot + 1));
    }
    {
        TCriticalSectionLock lock(level->m_cs);
        w.repetitionWord.exchange(X.m_plyMoves.RepetitionWord(Q.m_shPliesLeft - 1));
        w.done.store(1);
        w.ended.store(1);
        CallWorkerDoneHook(&X, bChildInWorker ? nullptr : level->m_ctx);
        // The move lists the per-ply entries point at lived in the search's
        // frames. The reset also clears the three 64-bit words after the move
        // lists: the pointers to the first-move table's vectors.
        X.ResetPlyArrays();
        // The rest of the time slice goes to the node's thread before the counts drop.
        std::this_thread::yield();
        level->m_running.fetch_sub(1);
        g_nRunningSchedulerWorkers.fetch_sub(1);
        if (bQuantum)
            level->m_ctx->m_progressReport.NoteBranchStopHeld();
    }
    platform::NotifyChange(&level->m_running);
}

int TWorkerSchedulerLevel::RunningCount() const
{
    if (m_running.load() == 0)
        return 0;
    int running = 0;
    for (int k = 0; k < m_count; ++k)
        running += IsRunning(k) ? 1 : 0;
    return running;
}

int TWorkerSchedulerLevel::GetQuantum(int slot)
{
    const int d = m_s - m_p;
    const int t = (d - 2 * m_M + 2) / 2;
    int base;
    int f;
    int e;
    if (t > m_S) {
        base = 6;
        e = 1;
        f = (slot < m_customBound || m_running.load() <= 1) ? 2 : -1;
    } else {
        const TQuantumRow row = QuantumRowFor(t - m_S);
        base = row.base;
        f = row.f;
        e = row.e;
    }
    bool bEarlierRuns = false;
    for (int k = 0; k < slot && !bEarlierRuns; ++k)
        bEarlierRuns = IsRunning(k);
    if (m_running.load() == 1 || slot == 0 || !bEarlierRuns)
        return base;
    if (slot >= m_strongChecks && slot >= m_hint)
        return f;
    return f > 0 ? f * e : f == 0 ? 2 : 1;
}

std::uint64_t TWorkerSchedulerLevel::PausedMsUpTo(std::uint64_t now) const
{
    std::uint64_t total = m_pausedTotalMs.load();
    if (m_paused.load() != 0) {
        const std::uint64_t since = m_pausedSince.load();
        total += now > since ? now - since : 0;
    }
    return total;
}

bool TWorkerSchedulerLevel::AnyWorkerRunsUnpaused() const
{
    for (int k = 0; k < m_slotsTouched; ++k)
        if (IsRunning(k) && m_workers[k].paused == 0)
            return true;
    return false;
}

void TWorkerSchedulerLevel::PauseRunningWorkers()
{
    // Only the node's thread calls this and starts the level's workers, so no
    // slot at or past m_slotsTouched runs. With no worker running unpaused and
    // no pause or resume of the whole level under way there is nothing to
    // pause: the scheduler lock, which every level's node would take here
    // after each wait, is not taken. A resume that comes after this look is
    // kept from running a second worker by the resumes themselves (neither
    // kind resumes a worker while another runs unpaused), as it would be
    // after the lock had been let go.
    if (m_switching.load() == 0 && !AnyWorkerRunsUnpaused())
        return;
    TCriticalSectionLock lock(g_csScheduler);
    for (int k = 0; k < m_count; ++k)
        if (IsRunning(k) && m_workers[k].paused == 0)
            SetWorkerPaused(k, 1, false);
}

void TWorkerSchedulerLevel::ServeReorder(int slot)
{
    TSchedulerState& S = m_problem->Run().m_schedulerState;
    TSchedulerWorker& w = m_workers[slot];
    const TSchedulerRequest request = S.Read();
    if (request.state != SCHEDULER_REORDER || w.pWorkerPosition == nullptr || request.level != m_p ||
        (request.owner != kAllBranches && request.owner != BranchOf(w.pWorkerPosition->m_pSearchContext)))
        return;
    {
        // The slot counts as done, so that the node collects it next; the
        // worker stays paused until the level closes and aborts it.
        TCriticalSectionLock lock(m_cs);
        if (w.done.load() == 0) {
            // Interrupted, not doubtful (255): a doubtful answer is stored and read
            // later as no mate, and the move given up may be the one that mates.
            w.result.store(SEARCH_INTERRUPTED);
            w.done.store(1);
        }
    }
    // A request written meanwhile, or a stop, stays as it is.
    S.EndReorder(request, true);
}

TSearchResult TWorkerSchedulerLevel::FinishedResult(int slot)
{
    TSchedulerWorker& w = m_workers[slot];
    // A reorder at or above the node made the worker give up: the node's
    // thread takes it over, and gives up too (above) or serves it at its next
    // poll, searching the move again (at the node's level), even when the
    // request itself was consumed meanwhile.
    // A worker the level gave up may still run: its context is read only once it has ended.
    const TSearchContext* X = w.pWorkerPosition != nullptr && w.ended.load() != 0 ? w.pWorkerPosition->m_pSearchContext : nullptr;
    if (X != nullptr && X->m_abandonedReorder.Level() >= m_p)
        m_ctx->m_abandonedReorder.Merge(X->m_abandonedReorder);
    return w.result.load();
}

TSearchResult TWorkerSchedulerLevel::Collect(int slot)
{
    TSchedulerWorker& w = m_workers[slot];
    // Its thread has ended or stored its result: the done mark is a few stores away, so this looks again at once.
    while (w.done.load() == 0)
        std::this_thread::yield();
    PauseRunningWorkers();
    ServeReorder(slot);
    {
        TCriticalSectionLock lock(m_cs);
        m_waited.erase(slot);
    }
    return FinishedResult(slot);
}

void TWorkerSchedulerLevel::EnterWaited(int slot)
{
    for (;;) {
        try {
            TCriticalSectionLock lock(m_cs);
            m_waited.insert(slot);
            return;
        } catch (const std::bad_alloc&) {
            // Memory freed by another thread lets the next try succeed.
            std::this_thread::yield();
        }
    }
}

bool TWorkerSchedulerLevel::IsNodeHeld() const { return m_paused.load() != 0 || m_ctx->m_pause.IsPaused(); }

void TWorkerSchedulerLevel::ResumeWhenNodeFree(int slot)
{
    // Looked at under the scheduler lock, so that no pause of the level comes
    // between the look and the resume; let go while waiting, so that the
    // resume that ends the hold can be had.
    TCriticalSectionLock lock(g_csScheduler, false);
    for (;;) {
        lock.Lock();
        if (!IsNodeHeld() || CheckWorkerStopRequest(slot))
            break;
        lock.Unlock();
        WaitWhileHeld(m_ctx, ParkedPollInterval(m_problem, m_ctx));
    }
    SetWorkerPaused(slot, 0, false);
}

TSearchResult TWorkerSchedulerLevel::WaitForWorkerResult(int slot)
{
    // A slot the level does not have had no worker: it answers interrupted
    // (no verdict), not "no mate", which would refute a move nobody searched.
    if (slot < 0 || slot >= m_count)
        return SEARCH_INTERRUPTED;
    TSchedulerWorker& w = m_workers[slot];
    // Its credit may grow even when no worker ever started in it.
    m_slotsTouched = std::max(m_slotsTouched, slot + 1);
    if (w.done.load() != 0)
        return FinishedResult(slot);
    // This thread counts no nodes while it waits for the worker.
    NoteLongWaitAhead();
    EnterWaited(slot);
    while (IsNodeHeld() && !CheckWorkerStopRequest(slot))
        WaitWhileHeld(m_ctx, ParkedPollInterval(m_problem, m_ctx));
    const int q = GetQuantum(slot);
    if (w.paused != 0) {
        PauseRunningWorkers();
        ResumeWhenNodeFree(slot);
    }
    const std::uint32_t budget = q > 0 ? static_cast<std::uint32_t>(q) * 1000 : q == 0 ? 300 : 100;
    std::uint64_t start = platform::GetTickCount64();
    std::uint64_t pausedAtStart = PausedMsUpTo(start);
    std::uint32_t left = budget;
    while (!platform::WaitForThread(w.thread, left) && w.result.load() == SEARCH_UNDECIDED) {
        // A stop ends only the wait for the level's resume: the quantum runs
        // out as ever, so that a worker that does not see the node's stop
        // (an abort of the node's own context) is not waited for without end.
        while (m_paused.load() != 0 && !CheckWorkerStopRequest(slot))
            WaitWhileHeld(m_ctx, ParkedPollInterval(m_problem, m_ctx));
        const std::uint64_t now = platform::GetTickCount64();
        const std::uint64_t ran = (now - start) - std::min(now - start, PausedMsUpTo(now) - pausedAtStart);
        if (ran + 30 >= left) {
            {
                TCriticalSectionLock lock(g_csScheduler);
                SetWorkerPaused(slot, 1, false);
            }
            w.credit += q > 0 ? 10 * static_cast<std::uint32_t>(q) : q == 0 ? 3 : 1;
            // A result stored meanwhile is collected now: its done mark follows within a few stores.
            if (w.result.load() != SEARCH_UNDECIDED)
                return Collect(slot);
            PauseRunningWorkers();
            ServeReorder(slot);
            return SEARCH_UNDECIDED;
        }
        left -= static_cast<std::uint32_t>(ran);
        start = now;
        pausedAtStart = PausedMsUpTo(now);
    }
    return Collect(slot);
}

WORD TWorkerSchedulerLevel::PopFinishedWorker(bool bAllowSwitching)
{
    {
        TCriticalSectionLock lock(m_cs);
        for (auto it = m_waited.begin(); it != m_waited.end(); ++it) {
            if (m_workers[*it].done.load() != 0) {
                const int slot = *it;
                m_waited.erase(it);
                return static_cast<WORD>(slot);
            }
        }
    }
    if (bAllowSwitching && m_inBand != 0) {
        if (m_running.load() == 0)
            return kNoFinishedWorker;
        std::uint32_t lowest = 0xFFFFFFFF;
        for (int k = 0; k < m_count; ++k)
            if (IsRunning(k))
                lowest = std::min(lowest, m_workers[k].credit.load());
        const int d = m_s - m_p;
        const int t = (d - 2 * m_M + 2) / 2;
        const int base = t > m_S ? 6 : QuantumRowFor(t - m_S).base;
        if (lowest >= 10U * static_cast<std::uint32_t>(base))
            return kNoFinishedWorker;
    }
    TCriticalSectionLock lock(m_cs);
    int choice = -1;
    std::uint64_t best = 0;
    for (int k = 0; k < m_count; ++k) {
        if (!IsRunning(k))
            continue;
        if (choice < 0) {
            choice = k;
            best = m_workers[k].credit.load();
            continue;
        }
        const int weight = (k < m_strongChecks || k < m_hint) ? k - choice + 2 : k - choice + 4;
        if (static_cast<std::uint64_t>(m_workers[k].credit) * static_cast<std::uint64_t>(weight) < best) {
            choice = k;
            best = m_workers[k].credit.load();
        } else {
            break;
        }
    }
    return choice < 0 ? kNoFinishedWorker : static_cast<WORD>(choice);
}

WORD TWorkerSchedulerLevel::GetRepetitionWord(int slot)
{
    if (slot < 0 || slot >= m_count)
        return 0;
    TSchedulerWorker& w = m_workers[slot];
    // The word is stored after the result, just before the done mark: a
    // stored result alone does not make it valid. A short busy wait, as in Collect.
    // The end mark, not the done mark: a worker whose move the level gave up is
    // done at once, and may still store a repetition of its own before it sees
    // its pause, its word following only with its end.
    while (w.ended.load() == 0)
        std::this_thread::yield();
    return w.repetitionWord.load();
}

bool TWorkerSchedulerLevel::SetWorkerPaused(int slot, BYTE pause, bool bLevelWide)
{
    // No wait for the switching flag: it is raised only inside SetLevelPaused,
    // under the scheduler lock taken here, so no other thread finds it raised,
    // and the calls made while it is raised are that pause's own level-wide ones.
    TCriticalSectionLock scheduler(g_csScheduler);
    TSchedulerWorker& w = m_workers[slot];
    bool bResumed = false;
    {
        TCriticalSectionLock lock(m_cs);
        if (w.done.load() != 0 || w.pWorkerPosition == nullptr || m_closing.load() != 0)
            return false;
        bool bOtherRuns = false;
        for (int k = 0; k < m_count && !bOtherRuns; ++k)
            bOtherRuns = k != slot && IsRunning(k) && m_workers[k].paused == 0;
        TSearchContext* X = w.pWorkerPosition->m_pSearchContext;
        if (pause != 0) {
            if (bLevelWide)
                w.savedPaused = w.paused.load();
            w.paused = 1;
        } else if (bLevelWide) {
            w.paused = (w.savedPaused != 0 || bOtherRuns) ? 1 : 0;
            bResumed = w.paused == 0;
        } else {
            if (bOtherRuns)
                return false;
            w.paused = 0;
            bResumed = true;
        }
        X->m_pause.PauseUnlessAborted(w.paused != 0);
    }
    // The levels opened inside the worker's subtree follow it. Their nodes
    // take them out of the map, and out of the child set, before they are
    // destroyed: holding those locks over the call keeps them alive, and the
    // calls never wait for the threads that would take the locks.
    TSearchContext* X = w.pWorkerPosition->m_pSearchContext;
    TWorkerSchedulerLevel* below = nullptr;
    X->m_schedulerLevels.VisitPatiently(m_closing, [&](const TSchedulerLevelsState::TLevels& levels) {
        auto it = levels.lower_bound(m_p);
        if (it != levels.begin()) {
            --it;
            below = WorkerLevel(it->second);
        }
        if (below != nullptr && below != this)
            below->SetLevelPaused(pause);
    });
    if (pause != 0) {
        TCriticalSectionLock children(m_csChildren);
        for (TWorkerSchedulerLevel* child : m_children)
            if (child != below)
                child->SetLevelPaused(1);
    }
    return bResumed;
}

bool TWorkerSchedulerLevel::SetLevelPaused(BYTE pause)
{
    TCriticalSectionLock scheduler(g_csScheduler);
    if (m_paused.load() == pause || m_closing.load() != 0)
        return false;
    m_switching.store(1);
    const std::uint64_t now = platform::GetTickCount64();
    if (pause != 0) {
        m_pausedSince.store(now);
        m_paused.store(1);
    }
    // A slot with a position and no thread is one whose start failed: no
    // search runs on that position, and the next start makes it afresh.
    for (int k = 0; k < m_count; ++k) {
        if (IsRunning(k)) {
            if (SetWorkerPaused(k, pause, true) && pause == 0)
                break;
        }
    }
    if (pause == 0) {
        const std::uint64_t since = m_pausedSince.load();
        m_pausedTotalMs.fetch_add(now > since ? now - since : 0);
        m_paused.store(0);
        platform::NotifyChange(&m_paused);
    }
    m_switching.store(0);
    platform::NotifyChange(&m_switching);
    return true;
}

TSchedulerLevel* CreateSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, BYTE hint, bool bCustom)
{
    if (node.m_pSearchContext == nullptr || node.m_pProblem == nullptr)
        return nullptr;
    TWorkerSchedulerLevel* above = WorkerLevel(parent);
    try {
        return bCustom ? TWorkerSchedulerLevel::ConstructCustom(node, above, hint, hint) : new TWorkerSchedulerLevel(node, above, hint);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}


