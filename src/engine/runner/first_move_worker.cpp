// The body of a first-move worker: it takes first moves from the shared
// table, relaxes its own heuristics to the level at which a move is due,
// searches the move and records the outcome for every worker to see.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/engine_settings.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/first_move_timing.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "engine/search/search_results.h"
#include "engine/runner/solve_entry.h"
#include "platform/change_wait.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/analysis_log.h"
#include "engine/search/nodes/black_node_log.h"
#include "engine/search/short_mates/key_square_search.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/problem_records.h"

using enum TSearchResult;

namespace {

constexpr BYTE kNoMove = 0xFF;
// The times-taken count of a move left undecided when no relaxation is left:
// the dealing takes only moves taken fewer times.
constexpr BYTE kClosedTries = 0xFF;
// Moves dealt between two looks of the driver's own worker at the others' deferred start.
constexpr unsigned kMovesPerLook = 16;

bool IsUndecided(TSearchResult result) { return !IsDecidedResult(result); }

// A worker other than this one may be running (asked under the table lock:
// the driver raises the mark before it starts them, and a worker it starts
// takes the lock before it is on any move).
bool OthersMayRun(const TFirstMoveThreadData& worker)
{
    return worker.m_pOthersMayRun == nullptr || worker.m_pOthersMayRun->load(std::memory_order_acquire);
}

// The worker's view of one solve. Log: the twin that writes the thread's
// analysis log (setting LogMoves); otherwise identical step for step.
template <bool Log>
struct TWorker {
    TFirstMoveThreadData& data;
    TChessboard& R;
    TSearchContext& X;
    TChessProblem& Q;
    TMultithreadedChessboard& M;
    TSchedulerState& S;
    DWORD startMask;
    BYTE level = 0;
    bool bFound = false;

    explicit TWorker(TFirstMoveThreadData& d)
        : data(d), R(*d.m_pBoard), X(*d.m_pBoard->m_pSearchContext), Q(*d.m_pBoard->m_pProblem), M(*d.m_pMainBoard),
          S(d.m_pBoard->m_pProblem->Run().m_schedulerState), startMask(d.m_pBoard->m_dwSpecialHeuristics)
    {
    }

    std::int16_t Branch() const { return X.m_placement.BranchId(); }

    // Counts the current heuristic combination in use, so that its doubtful
    // entries stay in the register while this worker relies on them.
    void CountCombination()
    {
        if (R.m_dwSpecialHeuristics != 0 && Q.GetTemporaryRegister() != nullptr)
            Q.GetTemporaryRegister()->AddDoubtfulUse(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
    }

    // The undecided move taken least often (at or above this worker's level),
    // taken for this worker; kNoMove when none is left. Of the moves taken
    // as often, one the user skipped comes after the others. Caller holds the table lock.
    BYTE SelectLocked(bool bAny, BYTE& tries, BYTE& workers)
    {
        unsigned best = 2 * kClosedTries;
        BYTE chosen = kNoMove;
        SkipDecidedLocked();
        for (std::size_t k = firstOpen; k < M.m_vFirstMoves.size(); ++k) {
            const BYTE t = M.m_vFirstMoveTries[k];
            const TSearchResult result = AsSearchResult(M.m_vFirstMoveResults[k]);
            if (!IsUndecided(result) || t < level || t == kClosedTries)
                continue;
            const unsigned order = 2u * t + (IsInterruptedResult(result) ? 1u : 0u);
            if (order >= best || (!bAny && M.m_vFirstMoveWorkers[k] != 0))
                continue;
            best = order;
            chosen = static_cast<BYTE>(k);
            if (order == 0)
                break;
        }
        // The dealing takes moves at or above the worker's level only, but a move
        // given back by workers on it at once can fall below every level still
        // running and would stay undecided: a free one is taken at this level.
        // A worker that searches no more takes none: it would set the move
        // aside without the search its level owes it, and a key would be lost.
        if (chosen == kNoMove && !SearchesNoMore())
            chosen = FindOrphanLocked();
        if (chosen == kNoMove)
            return kNoMove;
        if (M.m_vFirstMoveTries[chosen] < level)
            M.m_vFirstMoveTries[chosen] = level;
        tries = M.m_vFirstMoveTries[chosen]++;
        workers = ++M.m_vFirstMoveWorkers[chosen];
        data.m_byCurrentMove = chosen;
        return chosen;
    }

    // Every first move before firstOpen is decided. A decided move stays
    // decided for the rest of the solve (a result is written only over an
    // undecided one), so the looks for a move to take start there: a worker
    // that searches the moves one after the other reads each once.
    std::size_t firstOpen = 0;
    void SkipDecidedLocked()
    {
        while (firstOpen < M.m_vFirstMoveResults.size() && !IsUndecided(AsSearchResult(M.m_vFirstMoveResults[firstOpen])))
            ++firstOpen;
    }

    // Past the last relaxation step with no closing pass to run (quick mode,
    // or the second pass not allowed), the worker searches nothing: a move
    // due at its level is set aside for good.
    bool SearchesNoMore() const
    {
        return R.m_byPassMode == 2 && (!X.m_solveFlags.AllowSecondPass() || bClosingPassSkipped);
    }

    // An undecided move below this worker's level that no worker is on and
    // that is not set aside for good; kNoMove when there is none.
    BYTE FindOrphanLocked() const
    {
        for (std::size_t k = firstOpen; k < M.m_vFirstMoves.size(); ++k) {
            const BYTE t = M.m_vFirstMoveTries[k];
            if (IsUndecided(AsSearchResult(M.m_vFirstMoveResults[k])) && t < level && t != kClosedTries &&
                M.m_vFirstMoveWorkers[k] == 0)
                return static_cast<BYTE>(k);
        }
        return kNoMove;
    }

    // The other workers searching move k give it up; while none but this
    // one may run there is none to tell. Caller holds the table lock.
    void AbandonOthersLocked(BYTE k)
    {
        if (OthersMayRun(data))
            AbandonOtherSearchesOfFirstMove(M, data, k);
    }

    // Result of a move unless another worker decided it first. A decision
    // sends the other workers on the move to their next one.
    void Record(BYTE k, TSearchResult result)
    {
        TCriticalSectionLock lock(M.m_csFirstMoveTable);
        if (IsUndecided(AsSearchResult(M.m_vFirstMoveResults[k]))) {
            M.m_vFirstMoveResults[k] = ResultCode(result);
            --M.m_vFirstMoveWorkers[k];
            if (!IsUndecided(result))
                AbandonOthersLocked(k);
        }
        LeaveFirstMove(data);
    }
    // An analysis that decided nothing (a forced-mate pass without a mate, a
    // move the heuristics set aside, a doubtful answer). While a relaxation
    // step is left the move is dealt again at the next level; once none is
    // left it stays undecided for good, never "no mate", and is dealt no more.
    void RecordUndecided(BYTE k, TSearchResult result = SEARCH_DOUBTFUL)
    {
        if (R.m_byPassMode == 2) {
            TCriticalSectionLock lock(M.m_csFirstMoveTable);
            M.m_vFirstMoveTries[k] = kClosedTries;
        }
        Record(k, result);
    }

    // A key move: false when the worker must end at once (stop at the first key).
    bool RecordKey(BYTE k, const TMove& move)
    {
        {
            TCriticalSectionLock lock(M.m_csFirstMoveTable);
            const bool bFirst = IsUndecided(AsSearchResult(M.m_vFirstMoveResults[k]));
            if (bFirst) {
                M.m_vFirstMoveResults[k] = ResultCode(SEARCH_MATE);
                --M.m_vFirstMoveWorkers[k];
                AbandonOthersLocked(k);
            }
            LeaveFirstMove(data);
            if (!bFirst)
                return true;
        }
        bFound = true;
        TMove key = move;
        key.key = 0;
        data.m_vKeyMoves.PushBackUnlessPresent(key);
        RememberSolvedRoot(Q, R);
        if (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY) {
            data.m_nResult = 1;
            return false;
        }
        if (Q.m_bStopRelaxOnFirstSolution)
            Q.Run().m_bRelaxationStopped = 1;
        // Recorded before the callback is told: the callback shows what the found list holds.
        AddFoundKeyMove(Q, key);
        const bool bCallsOut = Q.Run().Mode().m_pfnSolutionsSoFar != nullptr;
        if (bCallsOut)
            NoteCallOutAhead();
        CallSolutionsCallback(Q, TSolutionsNotice::KeysFound);
        if (bCallsOut)
            NoteCallOutDone();
        // A solve that goes on after a key: the others may be due (the callback may have taken a while).
        LookAtDeferredStart();
        return true;
    }

    bool bClosingPassSkipped = false;

    // One relaxation step; false when none is possible (pass mode 2 from then on).
    bool RelaxOneStep()
    {
        if (R.m_dwSpecialHeuristics != 0 && Q.GetTemporaryRegister() != nullptr)
            Q.GetTemporaryRegister()->RemoveDoubtful(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
        ++level;
        if (X.m_solveFlags.RelaxHeuristics() && (startMask & SH_SEASNAKE))
            WaitForLowerLevelsToEmpty();
        if (Q.Run().m_bRelaxationStopped)
            return true;
        const bool bHeuristicPassesRan = R.m_dwSpecialHeuristics != 0;
        const DWORD step = TryRelaxSpecialHeuristics(R);
        if (step == 0) {
            R.m_byPassMode = 2;
            // Quick mode: the heuristic passes decide unless the closing pass is asked for.
            if (bHeuristicPassesRan && !Q.Run().m_bPassWithoutHeuristics)
                bClosingPassSkipped = true;
            return false;
        }
        if (step & 0x80)
            Q.AddHeuristicsCombination(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
        X.m_solveFlags.NotePassMask(R.m_dwSpecialHeuristics);
        R.m_byPassMode = 1;
        CountCombination();
        return true;
    }

    // Under the sea-snake heuristic a worker relaxes only when no first move is
    // still pending below the level it is leaving: the lower levels finish first.
    void WaitForLowerLevelsToEmpty()
    {
        for (;;) {
            const std::uint32_t leaves = M.m_nFirstMoveLeaves.load();
            if (M.GetLowestPendingTryCount() != 0)
                return;
            const BYTE state = S.State();
            const std::int16_t owner = S.Owner();
            if (owner == kAllBranches || owner == static_cast<std::int16_t>(data.m_nThread)) {
                if (state > SCHEDULER_REORDER)
                    return;
                if (state == SCHEDULER_REORDER && Q.m_shPlies < S.ReorderLevel())
                    return;
            }
            NoteWaitAhead();
            // Woken when a worker leaves a first move (the count may have changed), at most 100 ms.
            platform::WaitForChange(&M.m_nFirstMoveLeaves, 100, [&] { return M.m_nFirstMoveLeaves.load() == leaves; });
        }
    }

    // Key-square searches of the single-queen mate, before any first move is
    // taken from the table. True when they found the key moves: the worker ends.
    bool SearchKeySquares()
    {
        if (!FindSingleQueenMateByKeySquares(R, data.m_vKeyMoves))
            return false;
        data.m_nResult = 1;
        return true;
    }

    // The scheduler's word before a move: false ends the worker. A reorder
    // request counts as served here whatever its level; the worker moves nothing.
    bool PollBeforeMove()
    {
        const TPollSubject worker{Branch(), R.m_shPliesLeft, X.m_pause.PollByte(), &X.m_abandonedReorder};
        const auto serve = [](const TSchedulerRequest& request) {
            // A request for all is left a while to the nodes that reorder their lists.
            if (request.owner == kAllBranches)
                SleepForPoll(500);
        };
        // A pause or a reorder request may hold the worker.
        if (const BYTE state = S.State(); state == SCHEDULER_PAUSE || state == SCHEDULER_REORDER)
            NoteWaitAhead();
        return PollSchedulerState(S, worker, {.bAnyLevel = true, .bHoldOnPauseByte = false}, serve).verdict == TPollVerdict::Go;
    }

    // Searches move k; true unless the worker must end at once.
    bool Analyse(BYTE k, const TMove& move)
    {
        const WORD pl = R.m_shPliesLeft;
        const DWORD mask = R.m_dwSpecialHeuristics;
        if ((mask & SH_FINDFORCEDMATE) && pl > 1) {
            X.m_notedMoves.SetCurrentFirstMove(move);
            X.m_forcedMateState.RecordForcedMateFirstMove(move);
            X.m_plyMoves.NoteCurrentMove(pl, k);
            const DWORD savedParams = R.m_dwHeurParams;
            if (X.m_forcedMateState.ForcedMateRelaxations() == 0)
                SwapKingOnEdgeForSurroundedKing(R);
            const TSearchResult r = Log ? FindMateFFMPassWithLog(R) : FindMateFFMPass(R);
            R.m_dwSpecialHeuristics = mask;
            R.m_dwHeurParams = savedParams;
            // Only a mate makes the hint a key.
            if (IsMateResult(r))
                return RecordKey(k, move) && Report();
            RecordUndecided(k);
            return true;
        }
        if ((mask & SH_ZUGZWANG) && !IsMoveInPositionMap(Q, move) && !HasPositionMapEntryWithEqualCounts(Q)) {
            RecordUndecided(k);
            return true;
        }
        TChessboard* child = PrepareChildSlot(R);
        TMove played = move;
        if (!MakeWhiteMove(*child, played)) {
            Record(k, SEARCH_NO_MATE);
            return true;
        }
        X.m_notedMoves.SetCurrentFirstMove(move);
        X.m_plyMoves.NoteCurrentMove(pl, k);
        if constexpr (Log)
            LogMoveToMovesLogger(*child, &played, true);
        DWORD cutReason = 0;
        // The worker's pre-tests are the post-move cuts and the sea-snake set: it sets no black bishop aside.
        // The workers' post-move cuts take the refutation nodes' form, in the plain and the logging solve alike.
        if (IsSkippedByPreTests(R, *child, move, R.m_byPassMode, /*bSetAsideSeparatedBishop=*/false, Log ? &cutReason : nullptr,
                                TPostMoveCaller::RefutationOrRootFilter)) {
            if (Log && cutReason != 0)
                X.m_analysisLog.NoteDoubtfulReason(static_cast<std::int32_t>(cutReason));
            RecordUndecided(k);
            return true;
        }
        TSearchResult r;
        // A reorder that made the search below give up: the move is searched
        // again, unless the request skips this first move: it is then left
        // undecided, neither a key nor refuted, and searched again after the
        // other moves of this level.
        for (;;) {
            r = Log ? FindBlackDefenceWithLog(*child) : FindBlackDefence(*child);
            const TAbandonedReorder given = X.m_abandonedReorder;
            // Nothing to take back unless a reorder made the search give up.
            if (!given.IsSet() || !TakeAbandonedReorder(S, X.m_abandonedReorder, Branch()) || S.IsStopFor(Branch()))
                break;
            if (IsSkipOfFirstMove(given, pl) && !IsMateResult(r)) {
                Postpone(k);
                return Report();
            }
        }
        if (r == SEARCH_MATE)
            return RecordKey(k, move) && Report();
        // A search that was stopped, aborted or given up decides nothing: the
        // move goes back to the table, to be taken again at this level.
        if (WasInterrupted(r)) {
            GiveBack(k);
            return true;
        }
        if (IsUndecided(r))
            RecordUndecided(k, r);
        else
            Record(k, r);
        return Report();
    }

    // A skip at the first move's level (or above it): the user's skip of the
    // first move under analysis.
    static bool IsSkipOfFirstMove(const TAbandonedReorder& given, WORD firstMovePlies)
    {
        return given.IsSet() && given.Action() == 0 && given.Level() >= firstMovePlies;
    }

    // The answer of the move's search is no verdict: the search gave up for a
    // reorder, or a stop for this branch or an abort cut it short (its "no
    // mate" then only means that it ended).
    bool WasInterrupted(TSearchResult r) const
    {
        return IsInterruptedResult(r) || (!IsMateResult(r) && (S.IsStopFor(Branch()) || X.m_pause.IsAborted()));
    }

    bool Report()
    {
        if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
            NoteCallOutAhead();
            progress(&M, nullptr);
            NoteCallOutDone();
            X.m_progressReport.NoteProgressReported(platform::GetTickCount64());
        }
        return true;
    }

    // Gives a taken move back to the table. Workers on the move at once give
    // it back in any order: its count never falls below this worker's level,
    // so that this worker can take it again.
    void GiveBack(BYTE k)
    {
        TCriticalSectionLock lock(M.m_csFirstMoveTable);
        BYTE& tries = M.m_vFirstMoveTries[k];
        if (tries != kClosedTries)
            tries = std::max<BYTE>(static_cast<BYTE>(tries - 1), level);
        --M.m_vFirstMoveWorkers[k];
        LeaveFirstMove(data);
    }

    // The user skipped move k: it goes back to the table undecided, marked
    // as skipped, to be taken again at this level once the others are taken.
    // (Taken at the next level only, it would be lost when no pass is left.)
    void Postpone(BYTE k)
    {
        {
            TCriticalSectionLock lock(M.m_csFirstMoveTable);
            if (IsUndecided(AsSearchResult(M.m_vFirstMoveResults[k])))
                M.m_vFirstMoveResults[k] = ResultCode(SEARCH_INTERRUPTED);
        }
        GiveBack(k);
    }

    // The worker ends with move k taken and not searched, as no pass is left
    // that could decide it: it stays undecided for good and is dealt no more.
    void SetAside(BYTE k)
    {
        TCriticalSectionLock lock(M.m_csFirstMoveTable);
        M.m_vFirstMoveTries[k] = kClosedTries;
        --M.m_vFirstMoveWorkers[k];
        LeaveFirstMove(data);
    }

    // Analyse, told to the timing hook when one is set.
    bool AnalyseTimed(BYTE k, const TMove& move)
    {
        const TFirstMoveTimingHook hook = g_pfnFirstMoveTimingHook.load(std::memory_order_relaxed);
        if (hook == nullptr)
            return Analyse(k, move);
        TFirstMoveSearchTiming timing;
        timing.move = move;
        timing.index = k;
        timing.level = level;
        timing.passMode = R.m_byPassMode;
        timing.bForcedMate = (R.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) && R.m_shPliesLeft > 1;
        timing.worker = data.m_nThread;
        const std::uint64_t cpuBefore = platform::GetThreadCpuNanoseconds();
        timing.startNs = SteadyNanoseconds();
        const bool bGoOn = Analyse(k, move);
        timing.endNs = SteadyNanoseconds();
        timing.cpuNs = platform::GetThreadCpuNanoseconds() - cpuBefore;
        {
            TCriticalSectionLock lock(M.m_csFirstMoveTable);
            timing.result = M.m_vFirstMoveResults[k];
        }
        hook(timing);
        return bGoOn;
    }

    static std::int64_t SteadyNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The driver's own worker, while the others' start waits for it to have
    // lasted: a look whether it has (the others start now), the notes around
    // a call to the caller's callbacks (its time is measured from there), and
    // the wait handed to the timer service before this worker waits for anything.
    void LookAtDeferredStart()
    {
        if (data.m_pDeferredStart != nullptr)
            data.m_pDeferredStart->Look();
    }
    void NoteCallOutAhead()
    {
        if (data.m_pDeferredStart != nullptr)
            data.m_pDeferredStart->BeforeCallOut();
    }
    void NoteCallOutDone()
    {
        if (data.m_pDeferredStart != nullptr)
            data.m_pDeferredStart->AfterCallOut();
    }
    void NoteWaitAhead()
    {
        if (data.m_pDeferredStart != nullptr)
            data.m_pDeferredStart->BeforeWait();
    }

    void ReleaseOwnBranchStop()
    {
        if (X.m_progressReport.GiveBackBranchStop())
            S.ReleaseStopOfBranch(Branch());
    }

    void DealingLoop()
    {
        data.m_bDealtMoves = true;
        // The driver has set the problem's first-move count before any worker started.
        bool bAny = SolveSettingsOf(R).letAnalyzeTheSameMoveInTwoThreads;
        for (unsigned dealt = 0;; ++dealt) {
            // Every sixteenth move: each look reads a clock, and a move's search
            // of more than a few hundred nodes looks at its node posts besides.
            if (dealt % kMovesPerLook == 0)
                LookAtDeferredStart();
            BYTE tries = 0;
            BYTE workers = 0;
            BYTE k;
            TMove move;
            // The move is read in the same hold of the lock as it is taken: the
            // lock is the hot spot of a solve of short problems on many workers.
            {
                TCriticalSectionLock lock(M.m_csFirstMoveTable);
                k = SelectLocked(bAny, tries, workers);
                if (k != kNoMove)
                    move = M.m_vFirstMoves[k];
            }
            if (k == kNoMove)
                return;
            bool bGivenBack = false;
            while (level < tries) {
                if (!RelaxOneStep() && workers > 1) {
                    GiveBack(k);
                    bGivenBack = true;
                    break;
                }
            }
            if (bGivenBack) {
                bAny = false;
                continue;
            }
            // The move is set aside rather than left taken: taken, it would look busy to the other workers for good.
            if (SearchesNoMore()) {
                SetAside(k);
                return;
            }
            // Given back rather than left taken when the worker stops: the other workers may still deal it.
            if (!PollBeforeMove()) {
                GiveBack(k);
                return;
            }
            if (!AnalyseTimed(k, move))
                return;
            // A stop this worker's search put on its own branch has ended that search: it is lifted
            // now rather than when the worker ends, which would end the worker at its next move.
            ReleaseOwnBranchStop();
            Q.AdvanceProgress();
            bAny = SolveSettingsOf(R).letAnalyzeTheSameMoveInTwoThreads;
        }
    }
};

template <bool Log>
bool RunWorker(TFirstMoveThreadData* data)
{
    TChessboard& R = *data->m_pBoard;
    TSearchContext& X = *R.m_pSearchContext;
    if (R.m_shPliesLeft == R.m_shPliesAtStart)
        X.m_placement.SetRoot(&R);
    data->m_nResult = 0;
    DecideGlobalRegisterPermission(R, R.m_shPliesLeft);
    X.m_solveFlags.NotePassMask(R.m_dwSpecialHeuristics);
    TWorker<Log> worker(*data);
    // The log is closed on every way out, the early ones included.
    struct TLogCloser {
        TSearchContext& X;
        ~TLogCloser()
        {
            if constexpr (Log)
                X.CloseMovesLog();
        }
    } closer{X};
    if (worker.SearchKeySquares())
        return true;
    worker.CountCombination();
    worker.DealingLoop();
    if (data->m_nResult == 0)
        data->m_nResult = worker.bFound ? 1 : 2;
    return worker.bFound;
}

} // namespace

std::atomic<TFirstMoveTimingHook> g_pfnFirstMoveTimingHook{nullptr};

void AbandonOtherSearchesOfFirstMove(TMultithreadedChessboard& main, const TFirstMoveThreadData& decider, BYTE k)
{
    if (k == kNoMove || !OthersMayRun(decider))
        return;
    for (TFirstMoveThreadData* other : main.m_vThreadData) {
        if (other == nullptr || other == &decider || other->m_byCurrentMove != k || other->m_bMoveAbandoned)
            continue;
        // Only a search that runs freely is told to give up: the byte then
        // means nothing but this request until the worker lifts it.
        if (other->m_pBoard->m_pSearchContext->m_pause.AbortIfRunning())
            other->m_bMoveAbandoned = true;
    }
}

bool HasFirstMoveLeftOpen(TMultithreadedChessboard& main)
{
    const bool bDealt = std::any_of(main.m_vThreadData.begin(), main.m_vThreadData.end(),
                                    [](const TFirstMoveThreadData* d) { return d != nullptr && d->m_bDealtMoves; });
    if (!bDealt)
        return false;
    TCriticalSectionLock lock(main.m_csFirstMoveTable);
    for (std::size_t k = 0; k < main.m_vFirstMoves.size(); ++k)
        if (IsUndecided(AsSearchResult(main.m_vFirstMoveResults[k])) && main.m_vFirstMoveTries[k] != kClosedTries)
            return true;
    return false;
}

void LeaveFirstMove(TFirstMoveThreadData& worker)
{
    worker.m_byCurrentMove = kNoMove;
    if (worker.m_bMoveAbandoned) {
        worker.m_bMoveAbandoned = false;
        worker.m_pBoard->m_pSearchContext->m_pause.Resume();
    }
    // The table changed: a worker waiting for the lower levels to empty looks again.
    if (worker.m_pMainBoard != nullptr && OthersMayRun(worker)) {
        worker.m_pMainBoard->m_nFirstMoveLeaves.fetch_add(1);
        platform::NotifyChange(&worker.m_pMainBoard->m_nFirstMoveLeaves);
    }
}

bool FirstMoveWorker(TFirstMoveThreadData* data)
{
    // A worker started late in the solve logs as the solve does, whatever the setting now says.
    return data->m_pBoard->m_pProblem->Run().Settings().logMoves ? RunWorker<true>(data) : RunWorker<false>(data);
}
