// RunSolver: one pass of a solve of the problem's start
// position, on one thread or through the first-move drivers, under a watchdog.
#include "engine/runner/engine_entry.h"
#include "engine/runner/node_services_install.h"
#include "engine/runner/worker_failure_guard.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/engine_settings.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/main_variant_indications.h"
#include "engine/search/problem_records.h"
#include "engine/runner/regression_log.h"
#include "engine/runner/watchdog.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "engine/runner/solver_prompts.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "problems/sort_indications.h"
#include "problems/variants.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"
#include "engine/search/heur_params.h"
#include "engine/runner/solve_settings.h"
#include "engine/search/make_move/make_move_white.h"

std::atomic<std::uint32_t> SolveTimeLimitSeconds{kNoTimeLimit};
std::atomic<std::uint64_t> g_nPrecalculatedDataQuota{0};

namespace {

TFoundKeyMoveBlock g_blocks[kFoundKeyMoveBlocks];
std::atomic<std::uint64_t> g_nBlocksInUse{0};
std::atomic<TEngineRestartCallback> g_pfnEngineRestarted{nullptr};
// The record constant that the record info carries in its third field.
constexpr std::int32_t kRecordConstant = 979;
// Shorter solves are quick enough to repeat and are not recorded.
constexpr WORD kMinRecordedPlies = 13;

// Scoped problem state of one pass, restored on every way out.
class TPassScope {
public:
    TPassScope(TChessProblem& problem, DWORD requiredHeuristics)
        : m_problem(problem), m_savedRequired(problem.Run().m_dwRequiredHeuristics), m_savedIdle(problem.Run().m_counters.IsEngineIdle())
    {
        problem.Run().m_dwRequiredHeuristics = requiredHeuristics;
    }
    ~TPassScope()
    {
        m_problem.Run().m_counters.SetEngineIdle(m_savedIdle);
        if (m_problem.Run().m_pFoundKeyMoveBlock != nullptr) {
            ReleaseFoundKeyMoveBlock(m_problem.Run().m_pFoundKeyMoveBlock);
            m_problem.Run().m_pFoundKeyMoveBlock = nullptr;
        }
        m_problem.Run().m_dwRequiredHeuristics = m_savedRequired;
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

private:
    TChessProblem& m_problem;
    DWORD m_savedRequired;
    bool m_savedIdle;
};

std::uint64_t PrecalculatedDataQuota(const TChessProblem& problem)
{
    if (problem.m_wOptions & PO_NOGLOBREG)
        return 0;
    if (problem.m_nGlobRegMBOption >= 0)
        return static_cast<std::uint64_t>(problem.m_nGlobRegMBOption) * 0x100000;
    return platform::TotalPhysicalMemory() * engine_settings::MaxMemRatioForPrecalculatedData / 100;
}

// The sort indications of the solve: the main variant played from the start
// position when the problem asks for it and has one with moves, else the
// problem's own. Text the reader refuses leaves the problem's own in force.
void SetSortIndicationsInForce(TChessProblem& problem, const TChessboard& start)
{
    *problem.Run().m_effectiveSortIndications = problem.m_sortIndications;
    if (problem.m_bUseMainVariantAsSortIndications == 0)
        return;
    const TProblemVariant* main = problem.FindMainVariant();
    if (main == nullptr || main->GetMoves().empty())
        return;
    try {
        ParseSortIndicationsText(*problem.Run().m_effectiveSortIndications, ToSortIndicationsText(*main, start));
    } catch (const std::string&) {
        *problem.Run().m_effectiveSortIndications = problem.m_sortIndications;
    }
}

// Start of an attempt: depth, checks and the values every attempt resets.
TChessboard& PrepareAttempt(TChessProblem& problem)
{
    g_nConsoleProblemNumber = problem.m_nNumber;
    g_bConsoleMirrored = 0;
    g_nConsoleSeconds = 0;
    problem.Run().m_counters.SetEngineIdle(false);
    problem.Run().m_counters.ClearFinishedWorkers();
    TChessboard& start = *problem.m_pStartPosition;
    start.m_pProblem = &problem;
    start.m_pParent = nullptr;
    if (start.m_pSearchContext != nullptr) {
        start.m_pSearchContext->m_placement.SetRoot(&start);
        start.m_pSearchContext->BindRun(&problem);
    }
    SetDepthAndValidateStart(start, problem.m_shPlies, true, nullptr);
    start.m_dwHeurParams = ComputeHeurParams(start);
    std::int16_t levels = ClampLevelsToDepth(start, engine_settings::SchedulerLevels + 1);
    if (problem.m_shSchedulerLevelsOption >= 0)
        levels = ClampLevelsToDepth(start, problem.m_shSchedulerLevelsOption);
    problem.m_bySchedulerLevels = static_cast<BYTE>(std::max<std::int16_t>(levels, 0));
    if (problem.m_bySchedulerLevels == 0)
        problem.m_bCustomScheduler = 0;
    problem.Run().m_bSchedulerOff.store(0);
    problem.m_bUseMainVariantAsSortIndications =
        (engine_settings::UseMainVariantAsSortIndications || (problem.m_wOptions & PO_USEMAINVARIANTASSORTINDICATIONS))
            ? 1
            : 0;
    SetSortIndicationsInForce(problem, start);
    DecideGlobalRegisterPermission(start, start.m_shPliesLeft);
    return start;
}

// A single-thread solve's result in the drivers' terms: no key, a key, the
// required heuristics missing, or -n, a proposal to solve again with n
// threads (4 for a multithreaded start, else the forcing first moves; a
// check-only solve proposes 1).
int DriverAnswerOf(const TSolveResult& r)
{
    switch (r.code) {
    case TSolveCode::NoKey: return DRIVER_NO_KEY;
    case TSolveCode::KeyFound: return DRIVER_KEY_FOUND;
    case TSolveCode::RequiredHeuristicsMissing: return DRIVER_REQUIRED_HEURISTICS_MISSING;
    case TSolveCode::EarlyReturn: return -4;
    case TSolveCode::ForcingFirstMoves: return -r.nForcingMoves;
    case TSolveCode::CheckOnly: return -1;
    }
    return DRIVER_NO_KEY;
}

// One solve with the entry the thread count asks for.
int SolveOnce(TChessProblem& problem, TChessboard& start, TMoveVector& keys, bool mayForceThreads, bool bFreshStart)
{
    const int plies = problem.m_shPlies;
    if (problem.m_byBoardThreads > 1 && problem.HasMultithreadedStartPosition()) {
        const auto driver = problem.Run().Settings().logMoves ? SolveFirstMovesInParallelInteractiveWithLog : SolveFirstMovesInParallelInteractive;
        const int r = driver(static_cast<TMultithreadedChessboard&>(start), plies, keys,
                             mayForceThreads ? TThreadCountProposal::Allowed : TThreadCountProposal::Withheld);
        ThrowKeptWorkerFailure(problem);
        return r;
    }
    const auto solve = problem.Run().Settings().logMoves ? SolveProblemWithLog : SolveProblem;
    const TSolveResult r = solve(&start, static_cast<WORD>(plies), keys,
                                 {.bAllowEarlyReturn = mayForceThreads, .bFreshStart = bFreshStart, .bFinalNotice = true, .nStartPass = 1});
    ThrowKeptWorkerFailure(problem);
    return DriverAnswerOf(r);
}

// The solved-problem record's answer for the given plies: all key moves when
// its all-solutions entry is for exactly these plies, else the single-solution
// entry when it decides them. Nothing when the record has no answer, else the
// stamp of the entry that answered.
std::optional<TRecordAnswerStamp> AnswerFromRecord(TChessProblem& problem, WORD plies, TMoveVector& keys)
{
    const TChessboardRegister<bool>* record = problem.GetSolvedSubproblemsRegister();
    if (record == nullptr)
        return std::nullopt;
    const TProblemRecord& r = record->GetProblemRecord();
    const TProblemRecordHeader& h = r.header;
    auto stamp = [](DWORD date, DWORD time, std::int32_t ms) {
        return TRecordAnswerStamp{static_cast<std::int32_t>(date), static_cast<std::int32_t>(time), kRecordConstant, ms};
    };
    if (record->MatchesPlies(plies)) {
        keys.assign(r.moves.begin(), r.moves.end());
        return stamp(h.dwSolutionDate, h.dwSolutionTime, h.nSolutionMs);
    }
    if (record->GetVerdictForPlies(plies)) {
        if (h.dwWhiteMates != 0) {
            TMove key;
            key.from = h.byKeyFrom;
            key.to = h.byKeyTo;
            key.flags = static_cast<BYTE>(h.byKeyFlags & TYPE_MASK);
            keys.push_back(key);
        }
        return stamp(h.dwVerdictDate, h.dwVerdictTime, h.nVerdictMs);
    }
    return std::nullopt;
}

// The start position with the first key played (made in its context's slot
// for the next ply, kept as a copy that outlives the context); none when the
// key is not a move of White's in the start position (a record's key that does
// not fit it).
std::unique_ptr<TChessboard> PlayFirstKey(TChessboard& start, const TMove& key, bool bFromRecord)
{
    if (start.m_pSearchContext == nullptr || key.from > 63 || key.to > 63 || !IsWhitePiece(start.m_aBoard[key.from]))
        return nullptr;
    if (bFromRecord)
        start.m_dwHeurParams = ComputeHeurParams(start);
    TChessboard* after = PrepareChildSlot(start);
    TMove played = key;
    if (!MakeWhiteMove(*after, played))
        return nullptr;
    auto kept = std::make_unique<TChessboard>(*after);
    kept->m_pSearchContext = nullptr;
    return kept;
}

// The start of a solve: its record (what the solve asks for, fresh counters,
// flags and caches), the process-wide figures and the register sized for the
// stipulation.
void ResetSolveCounters(TChessProblem& problem, const TSolveRunRequest& request)
{
    StartSolveRecord(problem, request);
    if (problem.GetTemporaryRegister() != nullptr)
        problem.GetTemporaryRegister()->ResizeBuckets(RegisterBucketsForPlies(problem.m_shPlies), true);
    g_nPrecalculatedDataQuota = PrecalculatedDataQuota(problem);
}

// A solve of 13 plies or more keeps its outcome in the solved-problem record:
// a stopped solve only when it ran on several threads and already proved the
// key move it was looking for.
void StoreSolutionRecord(TChessProblem& problem, const TMoveVector& keys, std::uint64_t elapsedMs)
{
    const bool bFirstKeyOnly = (problem.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY) != 0;
    const bool bStopped = problem.Run().m_schedulerState.State() == SCHEDULER_STOP;
    const bool bKeyOfAParallelSolve = problem.m_byBoardThreads > 1 && !keys.empty() && bFirstKeyOnly;
    if (bStopped && !bKeyOfAParallelSolve)
        return;
    const TChessboard& start = *problem.m_pStartPosition;
    TChessboardRegister<bool>* record = problem.GetSolvedSubproblemsRegister();
    if (record == nullptr || start.m_shPliesAtStart < kMinRecordedPlies)
        return;
    const auto plies = static_cast<std::int16_t>(start.m_shPliesAtStart);
    const auto ms = static_cast<std::uint32_t>(std::min<std::uint64_t>(elapsedMs, 0xFFFFFFFFu));
    if (bFirstKeyOnly)
        record->StoreSingleSolutionRecord(keys.empty() ? nullptr : &keys.front(), plies, ms);
    else
        record->StoreAllSolutionsRecord(keys, plies, ms);
}

// Start of a pass: the shared key-move block of an all-solutions solve and the pass's modes.
void StartPass(TChessProblem& problem)
{
    if (problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) {
        problem.Run().m_pFoundKeyMoveBlock = AcquireFoundKeyMoveBlock();
        if (problem.Run().m_pFoundKeyMoveBlock == nullptr)
            NotifySolver("Too many problems being solved at the same time.");
    }
    problem.m_bFullSearch = (!engine_settings::QuickMode || (problem.m_wOptions & PO_SAFEMODE)) ? 1 : 0;
    // Quick mode skips the closing pass without heuristics; the choice may ask for it anyway.
    problem.Run().m_bPassWithoutHeuristics = problem.m_bFullSearch.load();
    problem.m_bMirrored = 0;
}

// The attempts of one pass: each solves under its own watchdog; a proposal of
// another thread count, once accepted, repeats the solve with that count.
class TSolveAttempts {
public:
    TSolveAttempts(TChessProblem& problem, bool bRegression, std::atomic<std::uint64_t>* pauseTotal)
        : m_problem(problem), m_bRegression(bRegression), m_pPauseTotal(pauseTotal)
    {
    }

    void Run(bool bAnswerFromRecord)
    {
        for (bool bNextAttempt = true; bNextAttempt;) {
            // The start position has a search context only while the pass searches it; a
            // replaced start position (another thread count) gets its own.
            m_context.reset();
            if (m_bRegression || m_forcedThreads != 0) {
                PrepareSolveSettings(m_problem, m_forcedThreads);
                SetSearchProgressCallback(PrintConsoleProgress);
            }
            // A restarted attempt: the program is told once its new start position and
            // the console printer are in place: told earlier, it would see the printer
            // installed here replace the progress recorder it installs then, and its
            // window would show no more progress of the running solve.
            if (m_forcedThreads != 0)
                NotifyRestarted();
            m_context.emplace(*m_problem.m_pStartPosition);
            TChessboard& start = PrepareAttempt(m_problem);
            if (!CheckPositionWarnings(m_problem, !m_bRegression)) {
                m_bDeclined = true;
                return;
            }
            m_startTime += PrepareTablebaseAnswers(m_problem, start);
            m_keys.clear();
            m_keys.bCheckDuplicates = false;
            if (bAnswerFromRecord) {
                m_recordAnswer = AnswerFromRecord(m_problem, start.m_shPliesAtStart, m_keys);
                if (m_recordAnswer)
                    return;
            }
            bNextAttempt = SolveUnderWatchdog(start);
        }
    }

    const TMoveVector& Keys() const { return m_keys; }
    bool Answered() const { return m_recordAnswer.has_value(); }
    // The user declined to solve a position with more than 9 queens and pawns of one colour.
    bool Declined() const { return m_bDeclined; }
    // The stamp of the record entry that answered (zeros when none did).
    TRecordAnswerStamp RecordAnswer() const { return m_recordAnswer.value_or(TRecordAnswerStamp{}); }
    bool MissedRequiredHeuristics() const { return !Answered() && m_result == DRIVER_REQUIRED_HEURISTICS_MISSING; }
    bool StoppedOnTime() const { return m_watchdogFlags[0] != 0; }
    std::uint64_t StartTime() const { return m_startTime; }

private:
    enum class TProposalOutcome { SolveAgain, NextAttempt, Done };

    // True when the attempt must start over with the forced thread count.
    bool SolveUnderWatchdog(TChessboard& start)
    {
        bool bMayForceThreads = m_problem.m_chThreadsOption == -1;
        TSolveWatchdog watchdog(start, m_watchdogFlags);
        for (;;) {
            // The one-time request to show the heuristics is consumed by the
            // first moves' preparation; a repeated solve asks again.
            m_bAskHeuristicsOnce = engine_settings::AskHeuristicsAtStart.load();
            m_problem.Run().RestartTimeRuleClock(m_startTime);
            m_problem.Run().m_pTiming = m_pPauseTotal;
            watchdog.Start();
            m_result = SolveOnce(m_problem, start, m_keys, bMayForceThreads, engine_settings::ClearRegisterOnStartSolving);
            if (m_result >= 0 || m_problem.Run().m_schedulerState.IsStopForAll())
                return false;
            // The question and a declined proposal's repeat run under a watchdog of their own.
            watchdog.End();
            watchdog.Start();
            switch (HandleProposal(-m_result, start, watchdog)) {
            case TProposalOutcome::NextAttempt: return true;
            case TProposalOutcome::Done: return false;
            case TProposalOutcome::SolveAgain: bMayForceThreads = false; break;
            }
        }
    }

    // The engine proposed n threads: asked in an interactive solve, accepted in a regression run.
    TProposalOutcome HandleProposal(int n, TChessboard& start, TSolveWatchdog& watchdog)
    {
        const std::uint64_t asked = platform::GetTickCount64();
        engine_settings::AskHeuristicsAtStart.store(m_bAskHeuristicsOnce);
        if (!(m_bRegression || AskAcceptThreadCount(n))) {
            if (start.m_pSearchContext != nullptr)
                ForgetRelaxationChoiceFlags(*start.m_pSearchContext);
            m_startTime = platform::GetTickCount64();
            ResetPauseTotal();
            m_keys.clear();
            m_result = SolveOnce(m_problem, start, m_keys, false, true);
            return TProposalOutcome::Done;
        }
        watchdog.End();
        if (m_pPauseTotal != nullptr)
            *m_pPauseTotal += platform::GetTickCount64() - asked;
        m_forcedThreads = static_cast<BYTE>(n);
        ++m_restarts;
        // With one thread the next attempt prepares the solve anew and tells of
        // the restart itself; with more the solve goes on here with n threads.
        if (m_problem.m_byBoardThreads <= 1) {
            ResetPauseTotal();
            return TProposalOutcome::NextAttempt;
        }
        static_cast<TMultithreadedChessboard&>(start).ForceThreadCount(static_cast<std::int16_t>(n));
        m_problem.m_byBoardThreads = static_cast<BYTE>(n);
        NotifyRestarted();
        m_keys.clear();
        return TProposalOutcome::SolveAgain;
    }

    // The program is told that the solve was started again with another thread count.
    void NotifyRestarted()
    {
        if (const TEngineRestartCallback restarted = g_pfnEngineRestarted.load())
            restarted(&m_problem, m_restarts);
    }

    void ResetPauseTotal()
    {
        if (m_pPauseTotal != nullptr)
            *m_pPauseTotal = 0;
    }

    TChessProblem& m_problem;
    bool m_bRegression;
    std::atomic<std::uint64_t>* m_pPauseTotal;
    // Byte 0 is 1 after the watchdog stopped a solve on time (every watchdog start clears it).
    BYTE m_watchdogFlags[4] = {};
    std::optional<TSearchContextLease> m_context;
    BYTE m_forcedThreads = 0;
    int m_restarts = 0;
    int m_result = 0;
    std::optional<TRecordAnswerStamp> m_recordAnswer;
    bool m_bAskHeuristicsOnce = false;
    bool m_bDeclined = false;
    std::uint64_t m_startTime = platform::GetTickCount64();
    TMoveVector m_keys;
};

} // namespace

void ForgetRelaxationChoiceFlags(TSearchContext& context)
{
    context.m_unblockState.SetUnblockPartialDrop(0);
    context.m_choiceState.SetEdgeStrictWithFlights(0);
    context.m_choiceState.SetQueenCheckTwiceUndecided(0);
    context.m_choiceState.SetPromotedQueenWhiteStrong(0);
}

void SetSearchProgressCallback(TProgressCallback callback) { g_pfnProgressCallback = callback; }

void SetEngineRestartCallback(TEngineRestartCallback callback) { g_pfnEngineRestarted.store(callback); }

TEngineRestartCallback EngineRestartCallback() { return g_pfnEngineRestarted.load(); }

TFoundKeyMoveBlock* AcquireFoundKeyMoveBlock()
{
    while (g_nBlocksInUse.load() < static_cast<std::uint64_t>(kFoundKeyMoveBlocks)) {
        for (TFoundKeyMoveBlock& block : g_blocks) {
            if (!block.TryClaim())
                continue;
            ++g_nBlocksInUse;
            return &block;
        }
    }
    return nullptr;
}

void ReleaseFoundKeyMoveBlock(TFoundKeyMoveBlock* block)
{
    if (block == nullptr)
        return;
    block->Release();
    --g_nBlocksInUse;
}

// The elapsed time, the record's stamp and the watchdog's stop come back in the result, not through out-pointers.
TRunSolverResult RunSolver(TChessProblem& problem, const TRunSolverOptions& options)
{
    InstallNodeServicesOnce();
    std::atomic<std::uint64_t>* const pauseTotal = options.pauseTotal;
    const bool bRegression = options.bRegression;
    ResetSolveCounters(problem, options.request);
    TPassScope scope(problem, options.requiredHeuristics);
    TRunSolverResult result;
    // The user stopped the solve before the engine started it.
    if (problem.Run().m_userCommands.IsStopRequested())
        return result;
    // A problem meant only for its mirrored form is solved by the regression run, which mirrors it itself.
    if ((problem.m_wOptions & PO_MIRRORONLY) && !bRegression)
        return result;
    // The mirrored run's flag tags this pass's result line; the pass clears it.
    const bool bMirrored = problem.m_bMirrored != 0;
    StartPass(problem);

    TSolveAttempts attempts(problem, bRegression, pauseTotal);
    attempts.Run(options.bAnswerFromRecord);
    if (attempts.Declined())
        return result;
    const TMoveVector& keys = attempts.Keys();
    result.bFromRecord = attempts.Answered();
    result.record = attempts.RecordAnswer();
    result.bStoppedOnTime = attempts.StoppedOnTime();
    std::uint64_t endTime = platform::GetTickCount64();
    ReplaceFoundKeyMoves(problem, std::vector<TMove>(keys.begin(), keys.end()));
    if (pauseTotal != nullptr)
        endTime -= std::min(pauseTotal->load(), endTime);
    if (attempts.MissedRequiredHeuristics())
        return result;
    const std::uint64_t elapsedMs = endTime - std::min(attempts.StartTime(), endTime);
    if (!attempts.Answered())
        StoreSolutionRecord(problem, keys, elapsedMs);
    problem.m_pPositionAfterKey.reset();
    if (!keys.empty())
        problem.m_pPositionAfterKey = PlayFirstKey(*problem.m_pStartPosition, keys.front(), attempts.Answered());
    result.elapsedMs = elapsedMs;
    result.keys = keys;
    if (bRegression) {
        // Each problem of a regression run asks the tablebase afresh.
        ClearTablebaseAnswers();
        if (options.regressionQuery == nullptr || options.regressionQuery(problem.m_nNumber))
            WriteRegressionResultLine(problem, TRegressionSolve{keys, static_cast<std::int64_t>(elapsedMs), bMirrored});
    }
    return result;
}
