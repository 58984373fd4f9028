// TChessProblem::RunSolver: one pass of a solve of the problem's start
// position, on one thread or through the first-move drivers, under a watchdog.
#include "engine/runner/engine_entry.h"

#include <cstdio>
#include <mutex>

#include "engine/engine_settings.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/multithreaded_chessboard.h"
#include "engine/runner/watchdog.h"
#include "engine/search/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_entry.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"

std::atomic<std::uint32_t> g_nSolveTimeLimitSeconds{kNoTimeLimit};
std::atomic<std::uint64_t> g_nHeuristicsDialogMs{0};
std::atomic<std::uint64_t> g_nPrecalculatedDataQuota{0};

namespace {

std::mutex g_promptsMutex;
TSolverPrompts g_prompts;

struct TFoundKeyMoveBlock {
    alignas(8) BYTE bytes[kFoundKeyMoveBlockSize];
};
TFoundKeyMoveBlock g_blocks[kFoundKeyMoveBlocks];
std::atomic<std::uint64_t> g_nBlocksInUse{0};
constexpr int kBlockInUseByte = 2;
// The record constant that the record info carries in its third field.
constexpr std::int32_t kRecordConstant = 979;

std::atomic_ref<BYTE> InUseFlag(BYTE* block) { return std::atomic_ref<BYTE>(block[kBlockInUseByte]); }

// Scoped problem state of one pass, restored on every way out.
class TPassScope {
public:
    TPassScope(TChessProblem& problem, DWORD requiredHeuristics)
        : m_problem(problem), m_savedRequired(problem.m_dwRequiredHeuristics), m_savedIdle(problem.m_bEngineIdle)
    {
        problem.m_dwRequiredHeuristics = requiredHeuristics;
    }
    ~TPassScope()
    {
        m_problem.m_bEngineIdle = m_savedIdle;
        if (m_problem.m_pFoundKeyMoveBlock != nullptr) {
            ReleaseFoundKeyMoveBlock(m_problem.m_pFoundKeyMoveBlock);
            m_problem.m_pFoundKeyMoveBlock = nullptr;
        }
        m_problem.m_dwRequiredHeuristics = m_savedRequired;
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

private:
    TChessProblem& m_problem;
    DWORD m_savedRequired;
    BYTE m_savedIdle;
};

std::uint64_t PrecalculatedDataQuota(const TChessProblem& problem)
{
    if (problem.m_wOptions & PO_NOGLOBREG)
        return 0;
    if (problem.m_nGlobRegMBOption >= 0)
        return static_cast<std::uint64_t>(problem.m_nGlobRegMBOption) * 0x100000;
    return platform::TotalPhysicalMemory() * engine_settings::MaxMemRatioForPrecalculatedData / 100;
}

void ClearPerSolveFlags(TChessProblem& problem)
{
    problem.m_bUserStop = 0;
    problem.m_bThreadProposalMade = 0;
    problem.m_bRelaxationStopped = 0;
}

// Start of an attempt: depth, checks and the values every attempt resets.
TChessboard& PrepareAttempt(TChessProblem& problem)
{
    g_nConsoleProblemNumber = problem.m_nNumber;
    g_bConsoleMirrored = 0;
    g_nConsoleSeconds = 0;
    problem.m_bEngineIdle = 0;
    problem.m_byFinishedWorkers = 0;
    TChessboard& start = *problem.m_pStartPosition;
    start.m_pProblem = &problem;
    start.m_pParent = nullptr;
    if (start.m_pSearchContext != nullptr)
        start.m_pSearchContext->m_pRootBoard = &start;
    start.SetDepthAndValidateStart(problem.m_shPlies, true, nullptr);
    if (HasMoreMenThanMoveBuffersHold(start))
        throw ChessException("More than 16 men, or more than 9 queens and pawns, of one colour: the position may "
                             "allow more moves than the engine's move lists hold.");
    start.m_dwHeurParams = start.ComputeHeurParams();
    // STAND-IN: no online tablebase is asked for small endings until its client is built.
    std::int16_t levels = ClampLevelsToDepth(start, engine_settings::SchedulerLevels + 1);
    if (problem.m_shSchedulerLevelsOption >= 0)
        levels = ClampLevelsToDepth(start, problem.m_shSchedulerLevelsOption);
    problem.m_bySchedulerLevels = static_cast<BYTE>(std::max<std::int16_t>(levels, 0));
    if (problem.m_bySchedulerLevels == 0)
        problem.m_bCustomScheduler = 0;
    problem.m_bUseMainVariantAsSortIndications =
        (engine_settings::UseMainVariantAsSortIndications || (problem.m_wOptions & PO_USEMAINVARIANTASSORTINDICATIONS))
            ? 1
            : 0;
    // STAND-IN: the main variant is not yet played into sort indications; the problem's own are in force.
    problem.m_effectiveSortIndications = problem.m_sortIndications;
    DecideGlobalRegisterPermission(start, start.m_shPliesLeft);
    return start;
}

// One solve with the entry the thread count asks for.
int SolveOnce(TChessProblem& problem, TChessboard& start, TMoveVector& keys, bool mayForceThreads, bool bFreshStart)
{
    const int plies = problem.m_shPlies;
    if (problem.m_byBoardThreads > 1 && problem.HasMultithreadedStartPosition())
        return SolveFirstMovesInParallelInteractive(static_cast<TMultithreadedChessboard&>(start), plies, keys,
                                                    mayForceThreads);
    const BYTE r = SolveProblem(&start, static_cast<WORD>(plies), keys, false, mayForceThreads, bFreshStart, false,
                                true, 1);
    return static_cast<signed char>(r);
}

// The solved-problem record's answer for the given plies: all key moves when
// its all-solutions entry is for exactly these plies, else the single-solution
// entry when it decides them. False when the record has no answer.
bool AnswerFromRecord(TChessProblem& problem, WORD plies, TMoveVector& keys, std::int32_t* recordInfo)
{
    const TChessboardRegister<bool>* record = problem.GetSolvedSubproblemsRegister();
    if (record == nullptr)
        return false;
    const TProblemRecord& r = record->GetProblemRecord();
    const TProblemRecordHeader& h = r.header;
    auto info = [&](DWORD date, DWORD time, std::int32_t ms) {
        if (recordInfo == nullptr)
            return;
        recordInfo[0] = static_cast<std::int32_t>(date);
        recordInfo[1] = static_cast<std::int32_t>(time);
        recordInfo[2] = kRecordConstant;
        recordInfo[3] = ms;
    };
    if (record->MatchesPlies(plies)) {
        info(h.dwSolutionDate, h.dwSolutionTime, h.nSolutionMs);
        keys.assign(r.moves.begin(), r.moves.end());
        return true;
    }
    if (record->GetVerdictForPlies(plies)) {
        info(h.dwVerdictDate, h.dwVerdictTime, h.nVerdictMs);
        if (h.dwWhiteMates != 0) {
            TMove key;
            key.from = h.byKeyFrom;
            key.to = h.byKeyTo;
            key.flags = static_cast<BYTE>(h.byKeyFlags & TYPE_MASK);
            keys.push_back(key);
        }
        return true;
    }
    return false;
}

// The start position with the first key played, in its context's slot for the next ply.
const TChessboard* PlayFirstKey(TChessboard& start, const TMove& key, bool bFromRecord)
{
    if (start.m_pSearchContext == nullptr)
        return nullptr;
    if (bFromRecord)
        start.m_dwHeurParams = start.ComputeHeurParams();
    TChessboard* after = PrepareChildSlot(start);
    TMove played = key;
    (void)after->MakeWhiteMove(played);
    return after;
}

} // namespace

void SetSearchProgressCallback(TProgressCallback callback) { g_pfnProgressCallback = callback; }

void SetSolverPrompts(TSolverPrompts prompts)
{
    std::lock_guard<std::mutex> lock(g_promptsMutex);
    g_prompts = std::move(prompts);
}

void NotifySolver(const std::string& text)
{
    std::function<void(const std::string&)> notify;
    {
        std::lock_guard<std::mutex> lock(g_promptsMutex);
        notify = g_prompts.notify;
    }
    if (notify) {
        notify(text);
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fputs("\n", stderr);
}

bool AskAcceptThreadCount(int threads)
{
    std::function<bool(int)> ask;
    {
        std::lock_guard<std::mutex> lock(g_promptsMutex);
        ask = g_prompts.acceptThreadCount;
    }
    return ask ? ask(threads) : true;
}

BYTE* AcquireFoundKeyMoveBlock()
{
    while (g_nBlocksInUse.load() < static_cast<std::uint64_t>(kFoundKeyMoveBlocks)) {
        for (TFoundKeyMoveBlock& block : g_blocks) {
            if (InUseFlag(block.bytes).exchange(1) != 0)
                continue;
            std::atomic_ref<BYTE>(block.bytes[0]).store(0);
            std::atomic_ref<BYTE>(block.bytes[1]).store(0);
            ++g_nBlocksInUse;
            return block.bytes;
        }
    }
    return nullptr;
}

void ReleaseFoundKeyMoveBlock(BYTE* block)
{
    if (block == nullptr)
        return;
    InUseFlag(block).store(0);
    --g_nBlocksInUse;
}

TMoveVector TChessProblem::RunSolver(std::uint64_t* elapsed, bool bAnswerFromRecord, std::int32_t* recordInfo,
                                     std::uint64_t* pauseTotal, DWORD requiredHeuristics, bool bRegression,
                                     bool (*regressionQuery)(std::int32_t number), BYTE* watchdogFlags)
{
    TPassScope scope(*this, requiredHeuristics);
    ClearPerSolveFlags(*this);
    m_nProcessed = 0;
    m_nProgressPasses = 1;
    {
        TCriticalSectionLock lock(m_lock);
        m_heuristicCombinations.clear();
    }
    g_nHeuristicsDialogMs = 0;
    m_nodeCountCache.clear();
    if (GetTemporaryRegister() != nullptr)
        GetTemporaryRegister()->ResizeBuckets(RegisterBucketsForPlies(m_shPlies), true);
    g_nPrecalculatedDataQuota = PrecalculatedDataQuota(*this);
    TMoveVector result;

    // A problem meant only for its mirrored form is solved by the regression run, which mirrors it itself.
    if ((m_wOptions & PO_MIRRORONLY) && !bRegression)
        return result;

    // Pass start.
    if (m_byLastSolveMode & SOLVEMODE_ALL_KEYS) {
        m_pFoundKeyMoveBlock = AcquireFoundKeyMoveBlock();
        if (m_pFoundKeyMoveBlock == nullptr)
            NotifySolver("Too many problems being solved at the same time.");
    }
    m_bFullSearch = (!engine_settings::QuickMode || (m_wOptions & PO_SAFEMODE)) ? 1 : 0;
    ClearPerSolveFlags(*this);
    m_bMirrored = 0;
    BYTE forcedThreads = 0;
    std::uint64_t startTime = platform::GetTickCount64();
    int restarts = 0;

    TMoveVector keys;
    int solveResult = 0;
    bool bAnswered = false;
    for (bool bNextAttempt = true; bNextAttempt;) {
        bNextAttempt = false;
        if (bRegression || forcedThreads != 0) {
            PrepareSolveSettings(forcedThreads);
            SetSearchProgressCallback(PrintConsoleProgress);
        }
        TChessboard& start = PrepareAttempt(*this);
        keys.clear();
        keys.bCheckDuplicates = false;
        if (bAnswerFromRecord && AnswerFromRecord(*this, start.m_shPliesAtStart, keys, recordInfo)) {
            bAnswered = true;
            break;
        }

        bool mayForceThreads = m_chThreadsOption == -1;
        TSolveWatchdog watchdog(start, watchdogFlags);
        for (;;) {
            m_nSolveStartTick = m_nPassStartTick = startTime;
            m_pTiming = pauseTotal;
            watchdog.Start();
            solveResult = SolveOnce(*this, start, keys, mayForceThreads, engine_settings::ClearRegisterOnStartSolving);
            if (solveResult >= 0 || m_schedulerState.IsStopForAll())
                break;
            // A proposal to solve with another thread count.
            const int n = -solveResult;
            watchdog.End();
            const std::uint64_t asked = platform::GetTickCount64();
            const bool bAccepted = bRegression || AskAcceptThreadCount(n);
            if (!bAccepted) {
                startTime = platform::GetTickCount64();
                if (pauseTotal != nullptr)
                    *pauseTotal = 0;
                keys.clear();
                watchdog.Start();
                solveResult = SolveOnce(*this, start, keys, false, true);
                break;
            }
            if (pauseTotal != nullptr)
                *pauseTotal += platform::GetTickCount64() - asked;
            forcedThreads = static_cast<BYTE>(n);
            ++restarts;
            if (m_pfnEngineRestarted != nullptr)
                m_pfnEngineRestarted(this, restarts);
            if (m_byBoardThreads <= 1) {
                if (pauseTotal != nullptr)
                    *pauseTotal = 0;
                bNextAttempt = true;
                break;
            }
            mayForceThreads = false;
            static_cast<TMultithreadedChessboard&>(start).ForceThreadCount(static_cast<std::int16_t>(n));
            m_byBoardThreads = static_cast<BYTE>(n);
            keys.clear();
        }
        watchdog.End();
    }

    std::uint64_t endTime = platform::GetTickCount64();
    {
        TCriticalSectionLock lock(m_lock);
        m_foundSolutions.moves.assign(keys.begin(), keys.end());
    }
    if (pauseTotal != nullptr)
        endTime -= std::min(*pauseTotal, endTime);
    if (solveResult == SOLVE_REQUIRED_HEURISTICS_MISSING && !bAnswered)
        return result;
    // STAND-IN: the outcome is not yet stored in the solved-problem record until its
    // store operations are built.
    m_pPositionAfterKey = nullptr;
    if (!keys.empty())
        m_pPositionAfterKey = PlayFirstKey(*m_pStartPosition, keys.front(), bAnswered);
    if (elapsed != nullptr)
        *elapsed = endTime - std::min(startTime, endTime);
    result = keys;
    // STAND-IN: a regression run writes no result line until the regression log is built.
    if (bRegression && regressionQuery != nullptr)
        (void)regressionQuery(m_nNumber);
    return result;
}
