#include "board/move_marks.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/worker_failure_guard.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <set>
#include <utility>
#include <thread>
#include <vector>

#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/watchdog.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/pinned_rook_try.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/runner/solve_entry.h"
#include "platform/critical_section.h"
#include "platform/system_info.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "platform/timer_service.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "problems/node_counting.h"
#include "board/special_heuristics.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/problem_records.h"
#include "engine/search/solve_run_services.h"

using enum TSearchResult;

namespace {

constexpr std::size_t kMaxWorkers = platform::kMaxWaitThreads;
constexpr std::uint32_t kConsoleTick = 1000;

// Counts finished workers of every driver.
platform::CriticalSection g_csFinishedWorkers{4000};
// Appends of a worker's key that ran out of memory, in every driver.
std::atomic<std::uint64_t> g_nFailedKeyAppends{0};
// The test seam's reader of the driver thread's processor clock; nullptr none.
std::atomic<TDriverCpuClockReader> g_pfnDriverCpuClock{nullptr};


bool StopsAfterKeys(const TChessProblem& Q, const TMoveVector& keys)
{
    if (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY)
        return true;
    return ((Q.m_wOptions & PO_STOPONDUAL) && keys.size() >= 2) || ((Q.m_wOptions & PO_STOPON3SOL) && keys.size() >= 3) ||
           ((Q.m_wOptions & PO_STOPON4SOL) && keys.size() >= 4);
}

// Removes every move of the key list from the first moves, keeping the order.
void RemoveKeyMoves(const TMoveVector& keys, TMove* moves, int& count)
{
    const auto isKey = [&](const TMove& m) {
        return std::any_of(keys.begin(), keys.end(), [&](const TMove& k) { return IsSameMove(k, m); });
    };
    count = static_cast<int>(std::remove_if(moves, moves + count, isKey) - moves);
}

// Black's only mobile man is a rook or queen, and its king is held where it stands.
bool HasLoneHeavyDefender(TChessboard& R)
{
    TSquareList24 mobile;
    if (CountAndListMobileBlackMen(R, &mobile) != 1 || mobile.Count() < 1)
        return false;
    const BYTE man = R.m_aBoard[mobile[0]];
    return (man & 0x88) == 0x88 && !R.CanBlackKingMove(R.m_byBlackKingFile, R.m_byBlackKingRank);
}

// -n when the problem deserves another thread count, 0 when not.
int ProposeThreadCount(TChessboard& R, int plies, int count, const TMove* moves, int T)
{
    TChessProblem& Q = *R.m_pProblem;
    // The context's thread-request veto: no rule of the material-based choice
    // of heuristics names a configuration that sets it, so it keeps the 0 the
    // solve's settings give it and never holds a proposal back.
    if (plies <= 13 || Q.Run().m_bThreadProposalMade || R.m_pSearchContext->m_choiceState.MaterialHeuristicsSet() != 0)
        return 0;
    int marked = 0;
    for (int i = 0; i < count; ++i)
        marked += (moves[i].flags & kMoveMarkedForcing) != 0 && moves[i].key != 0;
    const int forcing = CountFirstMovesPassingRetest(R, static_cast<BYTE>(count), moves);
    const int estimate = forcing > marked ? marked + 2 * (forcing - marked) / 3 : marked;
    const int cores = static_cast<int>(std::min<std::uint64_t>(platform::GetProcessorCount(false, true), 255));
    const bool bLone = estimate > T && HasLoneHeavyDefender(R);
    const int proposal = ProposedThreadCount(count, estimate, T, cores, bLone);
    if (proposal == 0)
        return 0;
    Q.Run().m_bThreadProposalMade = 1;
    return -std::min(proposal, 127);
}

// A separated black bishop that cannot reach White's colour complex is set
// aside and the position solved once without it; the root is put back as it
// was. True when that solve proved a key. The solve entry is the driver's
// (with or without the analysis log).
using TRootSolveEntry = TSolveResult (*)(TChessboard*, WORD, TMoveVector&, const TSolveOptions&);

bool TryOneColourTrial(TChessboard& R, int plies, TMoveVector& keyMoves, TRootSolveEntry solve)
{
    if (!(R.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE))
        return false;
    const TChessboard saved = R;
    blacknode::TrySetAsideSeparatedBishop(R);
    if (OneColourMode(R) == OneColourMode(saved))
        return false;
    const TSolveResult r = solve(&R, static_cast<WORD>(plies), keyMoves, {.bFreshStart = true, .bFinalNotice = true, .nStartPass = 1});
    R = saved;
    return r.IsKeyFound();
}

void PrintSecondsLine()
{
    const int seconds = ++g_nConsoleSeconds;
    char line[96];
    std::snprintf(line, sizeof line, "%d%s... %d sec(s)...     \r", static_cast<int>(g_nConsoleProblemNumber.load()),
                  g_bConsoleMirrored.load() ? "(m)" : "", seconds);
    std::fputs(line, stderr);
}

bool IsOverTime(const TChessProblem* problem, std::uint64_t t0)
{
    return SolveTimeLimitSeconds.load() != kNoTimeLimit && platform::GetTickCount64() - t0 > SolveTimeBudgetMs(problem);
}

// Fills the first-move table from the prepared list.
void FillFirstMoveTable(TMultithreadedChessboard& M, const TMove* moves, int count)
{
    // One state of each kind per prepared move, a duplicate left out of the
    // moves included; without the duplicate check the moves are copied whole.
    const std::size_t n = static_cast<std::size_t>(count);
    M.m_vFirstMoveResults.assign(n, ResultCode(SEARCH_UNDECIDED));
    M.m_vFirstMoveWorkers.assign(n, 0);
    M.m_vFirstMoveTries.assign(n, 0);
    if (!M.m_vFirstMoves.bCheckDuplicates) {
        M.m_vFirstMoves.assign(moves, moves + count);
    } else {
        M.m_vFirstMoves.clear();
        M.m_vFirstMoves.reserve(n);
        for (int i = 0; i < count; ++i)
            M.m_vFirstMoves.PushBackUnlessPresent(moves[i]);
    }
    M.m_nFirstMoveCount = M.m_vFirstMoves.size();
    TSearchContext& X = *M.m_pSearchContext;
    X.m_plyMoves.ShareFirstMoveVectors(&M.m_vFirstMoveResults, &M.m_vFirstMoveWorkers, &M.m_vFirstMoveTries);
}

// An undecided first move that no worker is on.
bool HasFirstMoveFreeToTake(TMultithreadedChessboard& M)
{
    TCriticalSectionLock lock(M.m_csFirstMoveTable);
    for (std::size_t k = 0; k < M.m_vFirstMoveResults.size(); ++k)
        if (static_cast<signed char>(M.m_vFirstMoveResults[k]) < 0 && M.m_vFirstMoveWorkers[k] == 0)
            return true;
    return false;
}

// How long the other workers' start still waits: until the driver's
// thread has used the delay in processor time (a thread preempted on a
// loaded machine has not been solving), or the wall-time cap has passed.
// Made on the driver's thread, read there and, once the wait is handed
// over, on the timer service's.
//
// The thread's processor clock costs a system call to read, the steady
// clock none: a solve that ends within a quarter of the delay reads only the
// steady clock. The processor clock is read first at the first look past
// that quarter, before a wait or before a call to the caller's callbacks,
// and the time before that first reading counts as used, up to a quarter of
// the delay (a thread preempted before it has then lost at most that much
// of its delay). The looks after it read the processor clock again only
// once enough wall time has passed for the delay to be used.
class TStartDeferral {
public:
    static TStartDeferral FromNow(std::uint32_t delayMs)
    {
        TStartDeferral d;
        d.m_delayNs = std::uint64_t{delayMs} * 1000000u;
        d.m_wallCapNs = std::uint64_t{std::max(g_nWorkerStartWallCapMs.load(), delayMs)} * 1000000u;
        d.m_nextLookNs = d.m_delayNs / 4;
        d.m_steadyAtStart = std::chrono::steady_clock::now();
        return d;
    }

    // False while the steady clock says that nothing can have changed since
    // the last reading (its own clock only: no system call).
    bool IsLookDue() const { return ElapsedNs() >= m_nextLookNs; }

    // The first reading of the processor clock, unless it is taken already.
    void TakeFirstReading()
    {
        if (m_bRead)
            return;
        const std::uint64_t elapsed = ElapsedNs();
        m_clock = platform::ThreadCpuClock::OfCurrentThread();
        m_cpuAtFirstReading = ReadCpu();
        m_creditNs = std::min(elapsed, m_delayNs / 4);
        m_bRead = true;
        PlanNextLook(elapsed, m_creditNs);
    }

    // On the driver's thread, at a look the steady clock allows: true when
    // the start is due; otherwise the next look that reads is planned.
    bool IsDue()
    {
        const std::uint64_t elapsed = ElapsedNs();
        std::uint64_t used = 0;
        if (m_bRead) {
            used = UsedNs();
        } else {
            TakeFirstReading();
            used = m_creditNs;
        }
        if (elapsed >= m_wallCapNs || used >= m_delayNs)
            return true;
        PlanNextLook(elapsed, used);
        return false;
    }

    // The wall time has passed the delay (the processor time may not have).
    bool HasWallTimePassedDelay() const { return ElapsedNs() >= m_delayNs; }

    // 0 when the start is due, or the milliseconds to look again after
    // (the first reading taken).
    std::uint32_t WaitLeftMs() const
    {
        const std::uint64_t elapsed = ElapsedNs();
        if (elapsed >= m_wallCapNs)
            return 0;
        const std::uint64_t used = UsedNs();
        if (used >= m_delayNs)
            return 0;
        const std::uint64_t leftMs = CeilMs(m_delayNs - used);
        return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(leftMs, 1, CeilMs(m_wallCapNs - elapsed)));
    }

private:
    static std::uint64_t CeilMs(std::uint64_t ns) { return (ns + 999999u) / 1000000u; }

    std::uint64_t ElapsedNs() const
    {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_steadyAtStart).count());
    }

    // The processor time counted as used since the start.
    std::uint64_t UsedNs() const
    {
        const std::uint64_t now = ReadCpu();
        return (now > m_cpuAtFirstReading ? now - m_cpuAtFirstReading : 0) + m_creditNs;
    }

    // The processor time grows no faster than the wall time: the delay can be
    // used no sooner than its rest from now.
    void PlanNextLook(std::uint64_t elapsed, std::uint64_t used) { m_nextLookNs = elapsed + (m_delayNs - used); }

    std::uint64_t ReadCpu() const
    {
        if (const TDriverCpuClockReader reader = g_pfnDriverCpuClock.load())
            return reader();
        return m_clock.Nanoseconds();
    }

    platform::ThreadCpuClock m_clock;
    std::uint64_t m_delayNs = 0;
    std::uint64_t m_wallCapNs = 0;
    std::chrono::steady_clock::time_point m_steadyAtStart{};
    // Steady time since the start before which a look reads nothing.
    std::uint64_t m_nextLookNs = 0;
    bool m_bRead = false;
    std::uint64_t m_cpuAtFirstReading = 0;
    // The processor time counted as used before the first reading.
    std::uint64_t m_creditNs = 0;
};

// The workers of one driver call, started and always joined.
class TWorkerSet final : public TDeferredWorkerStart {
public:
    explicit TWorkerSet(TMultithreadedChessboard& M) : m_main(M) {}
    ~TWorkerSet()
    {
        // A deferred start must not come after the workers' records are gone;
        // leaving on a failure, the driver takes it back and starts none.
        if (std::exchange(m_bStartAwaitsLooks, false) || TakeBackDeferredStart())
            CountUnstartedAsFinished();
        JoinAll();
        m_main.m_vThreadData.clear();
        for (std::size_t i = 0; i < m_nRecords; ++i)
            m_records[i].reset();
    }

    // Starts the T workers; with bFirstHere the first of them is left to the
    // calling thread (RunFirstHere), the others go to threads of their own,
    // at once or, with bDeferOthers, only once the solve has lasted
    // g_nWorkerStartDelayMs (EndDeferredStart settles which).
    // Each worker makes its copy of the start position on its own thread:
    // the start position and its context stay as they are while workers run.
    // A worker's record is made when it starts (the first one's here): a
    // small problem, which the driver's own worker solves alone, makes no
    // record for the others, and their slots in the start position's list
    // stay empty until then.
    void Start(int T, TMove* moves, int count, bool bFirstHere, bool bDeferOthers)
    {
        TChessProblem& Q = *m_main.m_pProblem;
        Q.Run().m_counters.ClearFinishedWorkers();
        m_main.m_vThreadData.assign(T, nullptr);
        m_pMoves = moves;
        m_nMoves = count;
        m_bFirstHere = bFirstHere;
        const int first = bFirstHere ? 1 : 0;
        if (bFirstHere)
            MakeRecords(0, 1);
        // Small problems pay no thread starts: most of them are solved by the
        // driver's own thread in less time than waking the others would take,
        // so the others start only when the solve lasts: when the driver's
        // thread has used the delay in processor time (TStartDeferral). The
        // first worker, run on that thread, looks every sixteenth move, after each
        // key and every few hundred nodes (Look), so a solve that ends first
        // arms nothing, wakes no thread and, within a quarter of the delay,
        // makes no system call; a thread about to wait or to be busy without
        // counting nodes for an unknown while, or to call out once the wall
        // time has passed the delay without its processor time (preempted),
        // hands the rest of the wait to the timer service, which the driver takes back
        // when its own worker is done first, or finds has run and joins them.
        const std::uint32_t delay = g_nWorkerStartDelayMs.load();
        if (bFirstHere && bDeferOthers && delay > 0 && first < T) {
            m_deferral = TStartDeferral::FromNow(delay);
            m_bStartAwaitsLooks = true;
            m_main.m_vThreadData[0]->m_pDeferredStart = this;
            return;
        }
        StartThreads(first, T);
    }

    // The first worker's look, between its moves and after its node posts.
    void Look() override
    {
        if (!m_bStartAwaitsLooks || !m_deferral.IsLookDue() || !m_deferral.IsDue())
            return;
        m_bStartAwaitsLooks = false;
        StartDeferred(1, WorkerCount());
    }

    // Before a call out: the first reading, unless taken. Once the wall time
    // has passed the delay without the processor time (a thread preempted on
    // a loaded machine), a call that may last is a wait: the timer service
    // watches meanwhile. A thread that goes on looking decides by itself.
    void BeforeCallOut() override
    {
        if (!m_bStartAwaitsLooks)
            return;
        m_deferral.TakeFirstReading();
        if (m_deferral.HasWallTimePassedDelay()) {
            BeforeWait();
            m_bWatchedForCallOut = m_deferredStart != 0;
        }
    }

    // The timer service watched only for the length of the call: once the
    // thread runs again it decides the start by its own looks, as before the
    // call. Left to the service's next look, a start due now (the thread
    // used the delay in the call) would come late, or not at all when the
    // solve ends first.
    void AfterCallOut() override
    {
        if (!std::exchange(m_bWatchedForCallOut, false) || !TakeBackDeferredStart())
            return;
        m_bStartAwaitsLooks = true;
        Look();
    }

    void BeforeWait() override
    {
        if (std::exchange(m_bStartAwaitsLooks, false))
            HandToTimerService();
    }

    // After the first worker's run here: a deferred start that has not come
    // is taken back, and its workers count as finished without a key (the
    // first worker found no first move left to take: they would have ended
    // at once). One that came has started its workers, which are joined as
    // ever. Should a first move be left free to take, the others start now:
    // no move is left unsearched for want of a worker.
    void EndDeferredStart()
    {
        if (!std::exchange(m_bStartAwaitsLooks, false) && !TakeBackDeferredStart())
            return;
        if (m_main.m_pProblem->Run().m_schedulerState.State() < SCHEDULER_STOP && HasFirstMoveFreeToTake(m_main)) {
            StartThreads(1, static_cast<int>(m_main.m_vThreadData.size()));
            return;
        }
        CountUnstartedAsFinished();
    }

    // The first worker's run on the driver's own thread: it takes first moves
    // at once, while the others' threads are still being woken. A copy that
    // cannot be made is the driver's failure, as when the driver made it
    // ("Out of memory." or the context's own failure).
    void RunFirstHere()
    {
        if (!m_bFirstHere)
            return;
        TFirstMoveThreadData& d = *m_main.m_vThreadData[0];
        try {
            MakeWorkersCopy(d);
        } catch (const std::bad_alloc&) {
            // The others end before the failure leaves the driver.
            d.m_nResult = 2;
            m_main.m_pProblem->Run().m_schedulerState.StopAll();
            throw ChessException("Out of memory.");
        } catch (...) {
            d.m_nResult = 2;
            m_main.m_pProblem->Run().m_schedulerState.StopAll();
            throw;
        }
        // The deferred start's looks every few hundred of the worker's nodes,
        // and before the thread waits, or stays busy without counting nodes,
        // for an unknown while (a level's workers, a register's load, a lock
        // held long, the user's pause, the online tablebase).
        const TLookAfterNodePosts looks([](void* set) { static_cast<TWorkerSet*>(set)->Look(); },
                                        [](void* set) { static_cast<TWorkerSet*>(set)->BeforeWait(); }, this);
        FirstMoveThreadProc(&d);
    }

    // After the first worker's run here: a worker whose thread has not begun
    // while every first move is decided or has a worker on it would find no
    // move of its own to take (the workers on the others take them again if
    // they stay undecided): its start is taken back and it counts as finished
    // without a key, as it would have ended. Only where its first steps are
    // empty: with special heuristics a worker counts its combination and may
    // run a key-square search of its own share.
    void WithdrawUnbegun()
    {
        if (!m_bFirstHere || m_owners.empty() || m_main.m_dwSpecialHeuristics != 0 || HasFirstMoveFreeToTake(m_main))
            return;
        for (std::size_t k = 0, i = 0; i < m_owners.size(); ++i) {
            if (m_owners[i] < 0)
                continue;
            if (platform::WithdrawThread(m_handles[k]))
                NoteFinishedWithoutKey(*m_main.m_vThreadData[static_cast<std::size_t>(m_owners[i])]);
            ++k;
        }
    }

    // Waits for every worker with the driver's time-out; false when the time
    // limit passed. A stop for all ends the wait: the workers end by
    // themselves and are joined next.
    bool WaitForAll(std::uint64_t t0, bool bTimeLimited)
    {
        while (!m_handles.empty()) {
            if (platform::WaitForAllThreads(m_handles.data(), m_handles.size(), Tick(bTimeLimited)))
                return true;
            if (!OnTick(t0, bTimeLimited))
                return !IsOverTime(m_main.m_pProblem, t0);
        }
        return true;
    }

    // Waits until a worker reports a key or every worker has ended (or the
    // time limit passed, or a stop for all came).
    void WaitForFirstKey(std::uint64_t t0, bool bTimeLimited)
    {
        std::vector<platform::ThreadHandle> remaining = m_handles;
        std::vector<int> owners;
        for (int owner : m_owners)
            if (owner >= 0)
                owners.push_back(owner);
        while (!remaining.empty()) {
            const int done = platform::WaitForAnyThread(remaining.data(), remaining.size(), Tick(bTimeLimited));
            if (done == platform::kWaitTimedOut) {
                if (!OnTick(t0, bTimeLimited))
                    return;
                continue;
            }
            // A failed wait cannot name a worker: wait for them all instead.
            if (done < 0)
                return;
            const int worker = owners[done];
            remaining.erase(remaining.begin() + done);
            owners.erase(owners.begin() + done);
            if (m_main.m_vThreadData[worker]->m_nResult == 1)
                return;
        }
    }

    void JoinAll()
    {
        if (!m_handles.empty())
            platform::WaitForAllThreads(m_handles.data(), m_handles.size());
    }

private:
    // A time-limited solve prints a line a second; any other waits for the
    // workers' ends alone: a stop for all ends every worker, whose end then
    // wakes the driver (a tick would only wake it to wait again).
    static std::uint32_t Tick(bool bTimeLimited) { return bTimeLimited ? kConsoleTick : platform::kWaitForever; }
    // After a tick without an end: false when the wait is over (time limit or stop for all).
    bool OnTick(std::uint64_t t0, bool bTimeLimited)
    {
        if (bTimeLimited)
            PrintSecondsLine();
        return !IsOverTime(m_main.m_pProblem, t0) && !m_main.m_pProblem->Run().m_schedulerState.IsStopForAll();
    }

    // The worker's copy of the start position and its context's fields for
    // this driver call (branch, thread count, the prepared first moves).
    void MakeWorkersCopy(TFirstMoveThreadData& d) const
    {
        d.MakeCopyOf(m_main);
        TSearchContext& X = *d.m_pBoard->m_pSearchContext;
        X.m_placement.SetBranchId(static_cast<std::int16_t>(d.m_nThread));
        X.m_levelWorker.SetThreadCap(static_cast<BYTE>(m_main.m_vThreadData.size()));
        X.m_plyMoves.ListMoves(m_main.m_shPliesLeft, m_pMoves, static_cast<BYTE>(m_nMoves));
        d.m_pBoard->m_pProblem = m_main.m_pProblem;
    }

    // True when a deferred start was still to come: it never comes now. False
    // when there was none or it has run (its workers' handles are kept then).
    bool TakeBackDeferredStart()
    {
        return platform::timer_service::Cancel(std::exchange(m_deferredStart, 0));
    }

    // The workers after the driver's own, whose start was taken back (they
    // have no records): they count as finished without a key, all at once.
    void CountUnstartedAsFinished()
    {
        const std::size_t unstarted = m_main.m_vThreadData.size() - 1;
        TCriticalSectionLock lock(g_csFinishedWorkers);
        m_main.m_pProblem->Run().m_counters.NoteWorkersFinished(static_cast<BYTE>(unstarted));
    }

    // A worker that ends, or never runs, without a key: its result says so
    // and it counts among the finished workers (the progress panel's thread
    // figure no longer shows it running).
    void NoteFinishedWithoutKey(TFirstMoveThreadData& d) const
    {
        d.m_nResult = 2;
        TCriticalSectionLock lock(g_csFinishedWorkers);
        m_main.m_pProblem->Run().m_counters.NoteWorkerFinished();
    }

    int WorkerCount() const { return static_cast<int>(m_main.m_vThreadData.size()); }

    // The others start now when the delay is used; otherwise the rest of
    // the wait goes to the timer service's thread, which looks again until
    // the delay is used or the cap has passed (without that thread they
    // start now).
    void HandToTimerService()
    {
        const int T = WorkerCount();
        m_deferral.TakeFirstReading();
        if (const std::uint32_t wait = m_deferral.WaitLeftMs(); wait > 0) {
            // Called inside the worker's search: an entry the service has no memory for starts them now.
            try {
                m_deferredStart = platform::timer_service::ScheduleRepeating(wait, [this, T]() -> std::uint32_t {
                    if (const std::uint32_t left = m_deferral.WaitLeftMs(); left > 0)
                        return left;
                    StartDeferred(1, T);
                    return 0;
                });
            } catch (const std::bad_alloc&) {
                m_deferredStart = 0;
            }
            if (m_deferredStart != 0)
                return;
        }
        StartDeferred(1, T);
    }

    // The deferred start, on the first worker's thread (inside its search) or
    // on the timer service's. A start that fails there (no memory for a
    // thread's record) stops the solve with the failure kept for the engine
    // entry, as when it failed on the driver's thread; an exception left to
    // the search or to the service's thread would lose the failure or end the program.
    void StartDeferred(int first, int T)
    {
        RunReportingFailure(m_main.m_pProblem, [&] { StartThreads(first, T); });
    }

    // Starts workers [first, T) on threads of their own. A start that
    // fails part-way (no memory for a thread's record) leaves the workers it
    // never reached counted as finished without a key, as a refused thread
    // is, before the failure goes on to its reporter.
    void StartThreads(int first, int T)
    {
        TChessProblem& Q = *m_main.m_pProblem;
        {
            // Under the table lock, where the first worker reads the others'
            // records once they may run. Before any of them starts: the first
            // worker's moves may be theirs too from now on.
            TCriticalSectionLock lock(m_main.m_csFirstMoveTable);
            MakeRecords(first, T);
            m_bOthersMayRun.store(true, std::memory_order_release);
        }
        int i = first;
        try {
            // Room for every handle before any thread starts: a thread started
            // without its handle kept would never be joined.
            m_handles.reserve(m_handles.size() + static_cast<std::size_t>(T - first));
            m_owners.reserve(m_owners.size() + static_cast<std::size_t>(T - first));
            for (; i < T; ++i) {
                TFirstMoveThreadData* d = m_main.m_vThreadData[i];
                platform::ThreadHandle h = platform::StartThread([this, d] { RunWorker(*d); },
                                                                 platform::StackSizeForPlies(m_main.m_shPliesAtStart),
                                                                 SolveThreadPriority(Q));
                if (!h)
                    NoteFinishedWithoutKey(*d);
                else
                    m_handles.push_back(h);
                m_owners.push_back(h ? i : -1);
            }
        } catch (...) {
            for (; i < T; ++i)
                NoteFinishedWithoutKey(*m_main.m_vThreadData[i]);
            throw;
        }
    }

    // The records of workers [first, T), each in its slot of the start position's list.
    void MakeRecords(int first, int T)
    {
        for (int i = first; i < T; ++i) {
            TFirstMoveThreadData* d = &m_records[static_cast<std::size_t>(i)].emplace();
            d->m_nThread = static_cast<std::uint64_t>(i);
            d->m_pMainBoard = &m_main;
            d->m_pOthersMayRun = &m_bOthersMayRun;
            m_main.m_vThreadData[static_cast<std::size_t>(i)] = d;
        }
        m_nRecords = std::max(m_nRecords, static_cast<std::size_t>(T));
    }

    // A worker thread's body. A copy that cannot be made stops the solve
    // with the failure kept for the engine entry, which reports it; the
    // worker counts as finished without a result.
    void RunWorker(TFirstMoveThreadData& d) const
    {
        TChessProblem* Q = m_main.m_pProblem;
        bool bCopied = false;
        RunReportingFailure(Q, [&] {
            MakeWorkersCopy(d);
            bCopied = true;
        });
        if (bCopied) {
            FirstMoveThreadProc(&d);
            // A worker's thread gives up the rest of its turn as it ends. The
            // first worker run on the driver's thread ends no thread: the
            // driver goes on at once to its wait or its merge.
            std::this_thread::yield();
            return;
        }
        NoteFinishedWithoutKey(d);
    }

    TMultithreadedChessboard& m_main;
    std::vector<platform::ThreadHandle> m_handles;
    std::vector<int> m_owners;
    bool m_bFirstHere = false;
    // The start of the other workers still to come on the timer service; 0 none.
    platform::timer_service::TimerId m_deferredStart = 0;
    // The start of the other workers still to come at the first worker's looks (no timer armed).
    bool m_bStartAwaitsLooks = false;
    // The timer service holds the start for the length of a call out only.
    bool m_bWatchedForCallOut = false;
    TStartDeferral m_deferral;
    TMove* m_pMoves = nullptr;
    int m_nMoves = 0;
    // The workers' records, in the driver's frame: a small solve, which runs
    // one worker of them all, gets no heap block for the others.
    std::array<std::optional<TFirstMoveThreadData>, kMaxWorkers> m_records;
    // The records made are among the first m_nRecords.
    std::size_t m_nRecords = 0;
    // Raised before the workers after the first start (TFirstMoveThreadData::m_pOthersMayRun).
    std::atomic<bool> m_bOthersMayRun{false};
};

// Merges every worker's keys in worker order, each once.
void MergeAllKeys(TMultithreadedChessboard& M, TMoveVector& keyMoves)
{
    // A key listed already (one the one-colour trial listed without a pass proving it) is not listed again
    // when a worker proves it: listed twice, it would count as two keys for the solution limits.
    std::set<TMove, TMoveIdentityLess> seen(keyMoves.begin(), keyMoves.end());
    for (const TFirstMoveThreadData* d : M.m_vThreadData) {
        // A worker that never started has no record.
        if (d == nullptr)
            continue;
        for (const TMove& key : d->m_vKeyMoves)
            if (seen.insert(key).second)
                keyMoves.PushBackUnlessPresent(key);
    }
}

// One call of the driver: the root started afresh, its first moves prepared
// once (an answer may come before any worker starts), then the workers.
class TParallelDriver {
public:
    TParallelDriver(TMultithreadedChessboard& start, int plies, TMoveVector& keyMoves, TRootSolveEntry trialSolve)
        : m_start(start), R(start), X(*start.m_pSearchContext), Q(*start.m_pProblem), m_plies(plies), m_keyMoves(keyMoves),
          m_trialSolve(trialSolve)
    {
    }
    ~TParallelDriver()
    {
        // The prepared list lives in this object: the context must not point at it afterwards.
        X.m_plyMoves.ForgetMoves(m_plies);
    }
    TParallelDriver(const TParallelDriver&) = delete;
    TParallelDriver& operator=(const TParallelDriver&) = delete;

    void StartAfresh()
    {
        Q.Run().StartScheduler();
        if (R.m_shPliesLeft == R.m_shPliesAtStart) {
            if (Q.Run().Mode().m_bHasMoveHistory == 0)
                X.ResetSearchState(true);
            X.m_placement.SetRoot(&R);
        }
        if (TAggregatedTemporaryChessboardRegister* reg = Q.GetTemporaryRegister()) {
            if (engine_settings::ClearRegisterOnStartSolving)
                reg->Clear(0, false);
            reg->ResizeBuckets(RegisterBucketsForPlies(R.m_shPliesAtStart), true);
        }
        ClearFoundKeyMoves(Q);
        // The king-route mark of an earlier solve's pre-evaluation is the problem's: each solve starts it clear.
        Q.ClearKingRouteMark();
        // The relaxation marker, as the single-thread solve clears it: no swap of the unblock and key-figure heuristics is pending.
        X.m_choiceState.SetSwapFigureHeuristics(0);
        CopyKnownMatesToRegister(Q, R);
        m_t0 = platform::GetTickCount64();
    }

    // White's first moves, prepared once for every worker; a result when the
    // driver answers before any worker starts.
    std::optional<signed char> PrepareFirstMoves(bool mayForceThreads)
    {
        m_count = GenerateAllWhiteMovesInOrder(R, m_moves);
        R.m_byPassMode = 1;
        if (m_plies > 3) {
            if (const std::optional<signed char> early = PrepareLongSolve(mayForceThreads))
                return early;
        }
        Q.Run().m_counters.SetProgressPercent(0.0f);
        Q.Run().m_counters.SetProgressMoves(static_cast<BYTE>(std::min(m_count, 255)));
        Report();
        if (m_count == 0 || Q.Run().m_schedulerState.State() >= SCHEDULER_STOP)
            return DRIVER_NO_KEY;
        return std::nullopt;
    }

    signed char RunWorkers()
    {
        const int T = std::clamp<int>(m_start.m_nThreads, 1, static_cast<int>(kMaxWorkers));
        m_start.m_nThreads = static_cast<std::int16_t>(T);
        if (T <= 1)
            Q.m_byMultithreadingLevels = 1;
        FillFirstMoveTable(m_start, m_moves, m_count);
        signed char result = DRIVER_NO_KEY;
        {
            TWorkerSet workers(m_start);
            const bool bTimeLimited = SolveTimeLimitSeconds.load() != kNoTimeLimit;
            const bool bWaitForAll = Q.m_byLastSolveMode == 2 || Q.m_byLastSolveMode == 6;
            const bool bFirstHere = bWaitForAll && !bTimeLimited && HasStackForAWorker();
            // With special heuristics every worker runs a share of the root's
            // searches of its own: they all start at once.
            StartWorkers(workers, T, bFirstHere, R.m_dwSpecialHeuristics == 0);
            if (bWaitForAll) {
                // Waiting for all without a time limit, the driver has nothing
                // to do until the workers end (a stop for all reaches them
                // directly): its thread runs the first worker meanwhile.
                workers.RunFirstHere();
                workers.EndDeferredStart();
                workers.WithdrawUnbegun();
                if (!workers.WaitForAll(m_t0, bTimeLimited))
                    Q.Run().m_schedulerState.StopAll();
                workers.JoinAll();
                // Keys missing with a first move left open: the solve ends as stopped, and nothing of it is kept.
                if (HasFirstMoveLeftOpen(m_start))
                    Q.Run().m_schedulerState.StopAll();
                MergeAllKeys(m_start, m_keyMoves);
                // The answer tells of the workers' keys; those of the preparation are in the list.
                if (std::any_of(m_start.m_vThreadData.begin(), m_start.m_vThreadData.end(),
                                [](const TFirstMoveThreadData* d) { return d != nullptr && d->m_nResult == 1; }))
                    result = DRIVER_KEY_FOUND;
            } else {
                workers.WaitForFirstKey(m_t0, bTimeLimited);
                Q.Run().m_schedulerState.StopAll();
                workers.JoinAll();
                TakeFirstWorkersKey();
            }
        }
        // The workers are gone: the end notice, a call without text (no first move passed: none is read without text).
        CallSolutionsCallback(Q, TSolutionsNotice::WithoutText);
        return result;
    }

private:
    // Preparation, known keys, the required heuristics, the thread-count
    // proposal and the root tries of a solve of more than 3 plies.
    std::optional<signed char> PrepareLongSolve(bool mayForceThreads)
    {
        BYTE n = static_cast<BYTE>(m_count);
        BYTE known = 0;
        if (m_plies > 5)
            known = PrepareFirstWhiteMoves(R, n, m_moves);
        else
            n = PreScoreAndSortWhiteMoves(R, n, m_moves);
        m_count = n;
        const auto [steps, markedSteps] = CountRelaxationSteps(R);
        const int passes = steps - markedSteps + (X.m_solveFlags.AllowSecondPass() ? 1 : 0) + (R.m_dwSpecialHeuristics != 0 ? 1 : 0);
        // The progress divides by the passes: a solve with no step left to count still runs one.
        Q.Run().m_counters.SetProgressPasses(static_cast<std::uint64_t>(std::max(passes, 1)));
        if (known > 0) {
            for (int i = 0; i < known && i < m_count; ++i)
                m_keyMoves.PushBackUnlessPresent(m_moves[i]);
            if (StopsAfterKeys(Q, m_keyMoves))
                return DRIVER_KEY_FOUND;
            // Each known key is shown as it is recorded, as the workers show theirs.
            if (Q.Run().Mode().m_pfnSolutionsSoFar != nullptr)
                for (const TMove& key : m_keyMoves) {
                    AddFoundKeyMove(Q, key);
                    CallSolutionsCallback(Q, TSolutionsNotice::KeysFound);
                }
            RemoveKeyMoves(m_keyMoves, m_moves, m_count);
        }
        if (Q.Run().m_dwRequiredHeuristics & ~R.m_dwSpecialHeuristics)
            return DRIVER_REQUIRED_HEURISTICS_MISSING;
        if (mayForceThreads) {
            if (const int proposal = ProposeThreadCount(R, m_plies, m_count, m_moves, m_start.m_nThreads))
                return static_cast<signed char>(proposal);
        }
        Q.Run().RestartTimeRuleClock(platform::GetTickCount64());
        if (IsLoneQueenAgainstOneMobileRook(R))
            Q.m_byMultithreadingLevels = 1;
        ApplyPreliminaryFFMHeuristics(R);
        X.m_plyMoves.ListMoves(m_plies, m_moves, static_cast<BYTE>(m_count));
        if (TryOneColourTrial(R, m_plies, m_keyMoves, m_trialSolve)) {
            if (StopsAfterKeys(Q, m_keyMoves))
                return DRIVER_KEY_FOUND;
            RemoveKeyMoves(m_keyMoves, m_moves, m_count);
        }
        if (m_plies >= 21)
            return TryPinnedRook();
        return std::nullopt;
    }

    std::optional<signed char> TryPinnedRook()
    {
        TMove key{};
        if (FindPinnedRookKey(R, key, TryMateWithDiagonallyPinnedRook)) {
            m_keyMoves.PushBackUnlessPresent(key);
            if (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY)
                return DRIVER_KEY_FOUND;
            RemoveKeyMoves(m_keyMoves, m_moves, m_count);
        }
        // The try's own searches are over: the recorder forgets them.
        if (const TProgressCallback progress = g_pfnProgressCallback.load())
            progress(nullptr, reinterpret_cast<const char*>(X.m_stacks.PlyStack()));
        return std::nullopt;
    }

    void Report()
    {
        if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
            progress(&R, nullptr);
            X.m_progressReport.NoteProgressReported(platform::GetTickCount64());
        }
    }

    // The driver's thread runs a worker only where its stack holds a
    // worker's search as a worker thread's does.
    bool HasStackForAWorker() const
    {
        constexpr std::size_t kDriversOwnUse = std::size_t{256} << 10;
        return platform::CurrentThreadStackBytes() >= platform::StackSizeForPlies(m_start.m_shPliesAtStart) + kDriversOwnUse;
    }

    void StartWorkers(TWorkerSet& workers, int T, bool bFirstHere, bool bDeferOthers)
    {
        try {
            workers.Start(T, m_moves, m_count, bFirstHere, bDeferOthers);
        } catch (const std::bad_alloc&) {
            Q.Run().m_schedulerState.StopAll();
            throw ChessException("Out of memory.");
        } catch (...) {
            Q.Run().m_schedulerState.StopAll();
            throw;
        }
    }

    // The first key of the first worker (in worker order) that found one.
    void TakeFirstWorkersKey()
    {
        for (const TFirstMoveThreadData* d : m_start.m_vThreadData)
            if (d != nullptr && d->m_nResult == 1 && !d->m_vKeyMoves.empty()) {
                AppendRetryingOnFailure(d->m_vKeyMoves.front());
                return;
            }
    }

    // The key a worker proved is not dropped for want of memory: the append
    // is tried again, after a yield from the second try on.
    void AppendRetryingOnFailure(const TMove& key)
    {
        // A key listed already is not listed twice, as in the merge of every worker's keys.
        if (std::any_of(m_keyMoves.begin(), m_keyMoves.end(), [&](const TMove& listed) { return IsSameMove(listed, key); }))
            return;
        AppendRetryingOnAllocationFailure([&] { m_keyMoves.PushBackUnlessPresent(key); }, g_nFailedKeyAppends);
    }

    TMultithreadedChessboard& m_start;
    TChessboard& R;
    TSearchContext& X;
    TChessProblem& Q;
    const int m_plies;
    TMoveVector& m_keyMoves;
    const TRootSolveEntry m_trialSolve;
    TMove m_moves[kMaxMoves];
    int m_count = 0;
    std::uint64_t m_t0 = 0;
};

} // namespace

std::atomic<std::uint32_t> g_nWorkerStartDelayMs{kWorkerStartDelayMs};
std::atomic<std::uint32_t> g_nWorkerStartWallCapMs{kWorkerStartWallCapMs};

void SetDriverCpuClockForTesting(TDriverCpuClockReader reader) { g_pfnDriverCpuClock.store(reader); }

// A lone white queen against one black rook that can move, every other black
// officer held immobile by the root's immobility search (its counts by kind):
// the deeper levels would only split a short manoeuvre, so the first-move
// workers search it on one level.
bool IsLoneQueenAgainstOneMobileRook(const TChessboard& R)
{
    const TChessProblem& Q = *R.m_pProblem;
    const TSearchContext& X = *R.m_pSearchContext;
    if (Q.m_byMultithreadingLevels <= 1 || Q.Run().m_bNestedSearch)
        return false;
    if (R.m_nWhiteQueens != 1 || WhiteOfficers(R) != 1)
        return false;
    const BYTE* immobile = X.m_immobilityState.StillBlockedCounts(); // queens, rooks, bishops, knights
    const int immobileOfficers = immobile[0] + immobile[1] + immobile[2] + immobile[3];
    return R.m_nBlackRooks == immobile[1] + 1 && BlackOfficers(R) == immobileOfficers + 1;
}

TFirstMoveThreadData::TFirstMoveThreadData(const TMultithreadedChessboard& main)
{
    m_vKeyMoves.bCheckDuplicates = false;
    MakeCopyOf(main);
}

void TFirstMoveThreadData::MakeCopyOf(const TMultithreadedChessboard& main)
{
    m_pBoard = new TChessboard(nullptr);
    std::memcpy(static_cast<void*>(m_pBoard), static_cast<const void*>(&main), sizeof(TChessboard));
    m_pBoard->m_pSearchContext = nullptr;
    try {
        m_pBoard->m_pSearchContext = main.m_pSearchContext->Clone(m_pBoard);
    } catch (...) {
        delete m_pBoard;
        m_pBoard = nullptr;
        throw;
    }
}

TFirstMoveThreadData::~TFirstMoveThreadData()
{
    // A worker that never ran made no copy.
    if (m_pBoard == nullptr)
        return;
    // The context closes its moves log only when it opened the file itself;
    // one inherited from the main position stays open for it.
    DeleteSearchContext(*m_pBoard);
    delete m_pBoard;
}

BYTE CountFirstMovesPassingRetest(TChessboard& position, BYTE count, const TMove* moves)
{
    BYTE passing = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        if (child->m_chBlackKingChecker != NO_CHECKER || IsMateInOneThreat(*child) || IsMateThreatAfterBlackPass(*child))
            ++passing;
    }
    return passing;
}

platform::ThreadPriority SolveThreadPriority(const TChessProblem& problem)
{
    return static_cast<platform::ThreadPriority>(std::clamp(problem.m_nThreadPriority, -15, 15));
}

unsigned FirstMoveThreadProc(TFirstMoveThreadData* data)
{
    TQ_CHECK(data->m_pBoard != nullptr && data->m_pBoard->m_pSearchContext != nullptr && data->m_pBoard->m_pProblem != nullptr);
    {
        TNodeCountBatch nodes(&data->m_pBoard->m_pProblem->Run().m_counters.NodeCounter());
        RunReportingFailure(data->m_pBoard->m_pProblem, [data] { FirstMoveWorker(data); });
    }
    TSearchContext& X = *data->m_pBoard->m_pSearchContext;
    X.ResetPlyArrays();
    TChessProblem& Q = *data->m_pBoard->m_pProblem;
    {
        TCriticalSectionLock lock(g_csFinishedWorkers);
        Q.Run().m_counters.NoteWorkerFinished();
    }
    if (X.m_progressReport.GiveBackBranchStop())
        Q.Run().m_schedulerState.ReleaseBranchStop();
    return 1;
}

namespace {

signed char RunParallelDriver(TMultithreadedChessboard& start, int plies, TMoveVector& keyMoves, bool mayForceThreads,
                              TRootSolveEntry trialSolve)
{
    TParallelDriver driver(start, plies, keyMoves, trialSolve);
    driver.StartAfresh();
    if (const std::optional<signed char> early = driver.PrepareFirstMoves(mayForceThreads))
        return *early;
    return driver.RunWorkers();
}

} // namespace

signed char SolveFirstMovesInParallelInteractive(TMultithreadedChessboard& start, int plies, TMoveVector& keyMoves,
                                                 TThreadCountProposal proposal)
{
    return RunParallelDriver(start, plies, keyMoves, proposal == TThreadCountProposal::Allowed, SolveProblem);
}

signed char SolveFirstMovesInParallelInteractiveWithLog(TMultithreadedChessboard& start, int plies, TMoveVector& keyMoves,
                                                        TThreadCountProposal proposal)
{
    return RunParallelDriver(start, plies, keyMoves, proposal == TThreadCountProposal::Allowed, SolveProblemWithLog);
}

int ProposedThreadCount(int count, int estimate, int T, int cores, bool loneHeavyDefender)
{
    if (count > T && count <= 2 * T && 2 * cores > T)
        return std::min({2 * T, count, 2 * cores});
    if (estimate > T)
        return std::min({estimate, (loneHeavyDefender ? 3 : 2) * T, 255});
    if (estimate == 0 && count > 8 * T)
        return T + T / 2;
    return 0;
}
