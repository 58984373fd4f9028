#include "problems/chess_problem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "board/move_text.h"
#include "board/square_lists.h"
#include "platform/change_wait.h"
#include "platform/program_settings.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "problems/multithreaded_chessboard.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"
#include "registers/temporary/temporary_register.h"

namespace {

// A fresh single-threaded position. It has no search context: a problem costs what
// its positions, texts and options need, and a search brings its own context.
TStartPositionOwner NewPlainPosition() { return TStartPositionOwner(std::make_unique<TChessboard>(nullptr)); }

bool IsSolvedThoroughly(const TChessProblem* problem) { return problem->m_bFullSearch != 0; }

// A new start position record for the thread count: a TMultithreadedChessboard above one thread.
TStartPositionOwner NewStartPosition(BYTE threads, std::uint64_t processors)
{
    if (threads > 1)
        return TStartPositionOwner(std::make_unique<TMultithreadedChessboard>(
            threads, static_cast<std::int16_t>(std::min<std::uint64_t>(processors, 0x7FFF))));
    return NewPlainPosition();
}

} // namespace

void TChessProblem::InstallStartPosition(TStartPositionOwner fresh)
{
    // Frees nothing: every caller comes with no record (a new problem, or one just retired).
    m_pStartPosition = std::move(fresh);
    m_bySolveFlags = m_pStartPosition.IsMultithreaded() ? 1 | SOLVEFLAG_MULTITHREADED_BOARD : 1;
    m_pStartPosition->m_pProblem = this;
    m_pCurrentPosition = m_pStartPosition;
    m_pMultithreadedStart.store(m_pStartPosition.Multithreaded(), std::memory_order_release);
    m_pPublishedStart.store(m_pStartPosition.get(), std::memory_order_release);
}

void TChessProblem::CreateStartPosition(BYTE threads, std::uint64_t processors)
{
    InstallStartPosition(NewStartPosition(threads, processors));
}

BYTE TChessProblem::SettledThreadCount(BYTE requested) const
{
    int count = m_chThreadsOption >= 0 ? m_chThreadsOption : requested;
    if (count == 0)
        count = static_cast<int>(std::min<std::uint64_t>(platform::GetProcessorCount(false, true), 255));
    return static_cast<BYTE>(std::clamp(count, 1, 255));
}

bool TChessProblem::HasStartPositionFor(BYTE requested) const
{
    const int count = SettledThreadCount(requested);
    const TMultithreadedChessboard* multi = GetMultithreadedStartPosition();
    return count == m_byThreads && count == m_byBoardThreads && m_pStartPosition != nullptr &&
           (count == 1 || (multi != nullptr && multi->m_nThreads == count));
}

void TChessProblem::SetThreadCount(BYTE requested)
{
    if (HasStartPositionFor(requested))
        return;
    const BYTE count = SettledThreadCount(requested);
    m_byThreads = count;
    // The new record gets the squares before it is installed: a reader of the
    // published start position (the Find walk) never sees it empty.
    TStartPositionOwner fresh = NewStartPosition(count, platform::GetProcessorCount(false, true));
    if (m_pStartPosition != nullptr)
        std::memcpy(fresh->m_aBoard, m_pStartPosition->m_aBoard, sizeof fresh->m_aBoard);
    // The kept position after the key names the old start position as its parent.
    m_pPositionAfterKey.reset();
    RetireStartPosition();
    m_byBoardThreads = count;
    InstallStartPosition(std::move(fresh));
}

namespace {

// Replaced start positions kept for a window that may still show one.
constexpr std::size_t kRetiredStartPositions = 2;

} // namespace

void TChessProblem::DeleteStartPosition()
{
    if (m_pStartPosition == nullptr)
        return;
    m_pMultithreadedStart.store(nullptr, std::memory_order_release);
    m_pPublishedStart.store(nullptr, std::memory_order_release);
    {
        const std::lock_guard lock(m_startPositionFreeLock);
        m_pStartPosition.reset();
    }
    m_pCurrentPosition = nullptr;
}

void TChessProblem::RetireStartPosition()
{
    if (m_pStartPosition == nullptr)
        return;
    m_pMultithreadedStart.store(nullptr, std::memory_order_release);
    m_retiredStartPositions.push_back(std::move(m_pStartPosition));
    m_pStartPosition.reset();
    if (m_retiredStartPositions.size() > kRetiredStartPositions) {
        // The oldest may be the published one that a reader on another thread still reads.
        const std::lock_guard lock(m_startPositionFreeLock);
        m_retiredStartPositions.erase(m_retiredStartPositions.begin());
    }
    m_pCurrentPosition = nullptr;
}

void TChessProblem::CreateRegisters()
{
    // Every position that names a problem names one built here.
    SetFullSearchQuery(&IsSolvedThoroughly);
}

TChessboardRegister<bool>* TChessProblem::MakeSolvedSubproblemsRegister() const
{
    return &m_solvedRegister.GetOrMake([this] {
        auto* made = new TChessboardRegister<bool>();
        // Bound as it would have been when the binding was asked for (the same squares, the
        // files left for the display), whatever became of the start position since.
        if (m_bSolvedBindingDeferred)
            made->SetProblemPosition(m_deferredSolvedBinding.data(),
                                     &const_cast<TChessProblem*>(this)->m_bRegisterFilesPending);
        return made;
    });
}

void TChessProblem::BindSolvedSubproblemsRegisterForDisplay(const BYTE* squares)
{
    if (TChessboardRegister<bool>* made = m_solvedRegister.Peek()) {
        made->SetProblemPosition(squares, &m_bRegisterFilesPending);
        return;
    }
    std::memcpy(m_deferredSolvedBinding.data(), squares, m_deferredSolvedBinding.size());
    m_bSolvedBindingDeferred = 1;
    // What the binding of a fresh register does with the flag: a fresh register holds the
    // empty array, and binding to it changes nothing.
    if (std::any_of(m_deferredSolvedBinding.begin(), m_deferredSolvedBinding.end(), [](BYTE b) { return b != 0; }))
        m_bRegisterFilesPending = 1;
}

TAggregatedTemporaryChessboardRegister* TChessProblem::MakeTemporaryRegister() const
{
    return &m_temporaryRegister.GetOrMake([this] {
        auto* made = new TAggregatedTemporaryChessboardRegister();
        made->SetProblem(const_cast<TChessProblem*>(this));
        return made;
    });
}

TChessProblem::TChessProblem()
{
    CreateRegisters();
    const std::uint64_t cores = platform::GetProcessorCount(false, true);
    const BYTE threads = static_cast<BYTE>(std::min<std::uint64_t>(cores, 255));
    if (cores > 1) {
        m_byThreads = m_byBoardThreads = threads;
        CreateStartPosition(threads, cores);
    } else {
        m_byThreads = m_byBoardThreads = 1;
        CreateStartPosition(1, cores);
    }
    m_byMultithreadingLevels = engine_settings::MultithreadingLevels.load();
    m_pStartPosition->m_shPliesLeft = 5;
    m_pStartPosition->m_shPliesAtStart = 5;

    m_shPlies = m_shStartPlies = 3;
    m_bFullSearch = engine_settings::QuickMode ? 0 : 1;
    m_bySchedulerLevels = static_cast<BYTE>(engine_settings::SchedulerLevels + 1);
    m_bCustomScheduler = engine_settings::CustomScheduler ? 1 : 0;
    m_bUseMainVariantAsSortIndications = engine_settings::UseMainVariantAsSortIndications ? 1 : 0;
}

TChessProblem::TChessProblem(const TChessProblem& source)
{
    CreateRegisters();
    m_byType = source.m_byType;
    m_nNumber = source.m_nNumber;
    m_shPlies = source.m_shPlies;
    m_shStartPlies = source.m_shStartPlies;
    m_byThreads = source.m_byThreads;
    m_byBoardThreads = source.m_byBoardThreads.load();
    m_byMultithreadingLevels = source.m_byMultithreadingLevels.load();
    m_bMirrored = source.m_bMirrored;
    m_answer = source.m_answer;
    m_expectedWhiteOrder = source.m_expectedWhiteOrder;
    m_wOptions = source.m_wOptions;
    m_chThreadsOption = source.m_chThreadsOption;
    m_chThreadsOption2 = source.m_chThreadsOption2;
    m_shSchedulerLevelsOption = source.m_bySchedulerLevels;
    m_shLichessLevelsOption = source.m_shLichessLevelsOption;
    m_nGlobRegMBOption = source.m_nGlobRegMBOption;
    m_bStopRelaxOnFirstSolution = source.m_bStopRelaxOnFirstSolution;

    // A plain position even when the source is multithreaded: the copy is solved in one thread.
    auto owned = std::make_unique<TChessboard>(nullptr);
    TChessboard* board = owned.get();
    if (source.m_pStartPosition != nullptr)
        std::memcpy(static_cast<void*>(board), source.m_pStartPosition.get(), sizeof(TChessboard));
    board->m_pParent = nullptr;
    board->m_pProblem = this;
    board->m_pSearchContext = nullptr;
    // A plain board: bit 2 of the solve flags (a multithreaded start) stays clear whatever the cores.
    InstallStartPosition(TStartPositionOwner(std::move(owned)));

    m_byKeyLineFile = source.m_byKeyLineFile;
    m_shKeyDiagonal = source.m_shKeyDiagonal;
    m_bFullSearch = source.m_bFullSearch.load();
    m_bySchedulerLevels = source.m_bySchedulerLevels;
    m_bCustomScheduler = source.m_bCustomScheduler;
    m_bUseMainVariantAsSortIndications = source.m_bUseMainVariantAsSortIndications;
    m_sortIndications = source.m_sortIndications;
    m_tags = source.m_tags;
    m_nThreadPriority = source.m_nThreadPriority;
    m_shGuiCheckCount = source.m_shGuiCheckCount;
    m_heuristicOptions = source.m_heuristicOptions;
    m_requires = source.m_requires;
    m_allSolutionsRequires = source.m_allSolutionsRequires;
    {
        // The found key moves and the run's heuristic combinations have this one lock:
        // the solve's workers add to them.
        TCriticalSectionLock lock(const_cast<platform::CriticalSection&>(source.m_lock));
        if (const TSolveRun* run = source.PeekRun())
            Run().CopyForSolving(*run);
        if (const TProblemAnalysis* analysis = source.PeekAnalysis())
            Analysis().CopyForSolving(*analysis);
        m_foundSolutions = source.m_foundSolutions;
    }
    GetTemporaryRegister()->ResizeBuckets(RegisterBucketsForPlies(board->m_shPliesAtStart), true);
}

TChessProblem::~TChessProblem()
{
    DeleteStartPosition();
    m_retiredStartPositions.clear();
}

void TChessProblem::SetType(BYTE type)
{
    m_byType = type;
    if (type == 4)
        m_shPlies = m_shStartPlies = 255;
}

void TChessProblem::SetMateMoves(int n)
{
    m_shPlies = m_shStartPlies = static_cast<WORD>(2 * n - 1);
}

void TChessProblem::SetSelfmateMoves(int n)
{
    m_shPlies = m_shStartPlies = static_cast<WORD>(2 * n + 1);
}

void TSolveRun::CopyForSolving(const TSolveRun& source)
{
    m_settings = source.m_settings;
    m_mode.m_bHasMoveHistory = source.m_mode.m_bHasMoveHistory;
    m_effectiveSortIndications = source.m_effectiveSortIndications;
    m_nSolveStartTick = source.m_nSolveStartTick;
    nSearchStartTick = source.nSearchStartTick;
    m_pTiming = source.m_pTiming;
    m_dwRequiredHeuristics = source.m_dwRequiredHeuristics;
    m_schedulerState.CopyStateFrom(source.m_schedulerState);
    m_counters.SetEngineIdle(true);
    // The window writes the stop while a copy may be taken on a solve's thread.
    m_userCommands.TakeStopFrom(source.m_userCommands);
    m_mode.m_pfnSolutionsSoFar = source.m_mode.m_pfnSolutionsSoFar;
    m_mode.m_pfnAskHeuristics = source.m_mode.m_pfnAskHeuristics;
    m_moveCounts = source.m_moveCounts;
    m_counters.TakeProgressFrom(source.m_counters);
    m_heuristicCombinations = source.m_heuristicCombinations;
    m_kingFieldCache = source.m_kingFieldCache;
    m_bOwnProgressCount = source.m_bOwnProgressCount;
    m_mode.m_shDefencePlies = source.m_mode.m_shDefencePlies;
    m_census = source.m_census;
}

void TProblemAnalysis::CopyForSolving(const TProblemAnalysis& source)
{
    savedHeuristics = source.savedHeuristics;
    markedPieces = source.markedPieces;
    secondMarkedPieces = source.secondMarkedPieces;
    seaSnakeFirstMoves = source.seaSnakeFirstMoves;
    m_knownMates = source.m_knownMates;
}

TSolveRun& TChessProblem::MakeRun() const { return m_run.Get(); }

template <auto Field>
TSolveModeOverride<Field>::TSolveModeOverride(TChessProblem& problem, TValue value) : m_problem(problem)
{
    const std::lock_guard lock(problem.m_runStartLock);
    TSolveRun& run = problem.Run();
    m_nRecordStart = problem.m_nRunStarts;
    m_saved = run.m_mode.*Field;
    run.m_mode.*Field = value;
}

template <auto Field>
TSolveModeOverride<Field>::~TSolveModeOverride()
{
    // A record started within the scope runs in its own mode: it never takes
    // the value saved from the one before.
    const std::lock_guard lock(m_problem.m_runStartLock);
    if (m_problem.m_nRunStarts == m_nRecordStart)
        m_problem.Run().m_mode.*Field = m_saved;
}

template class TSolveModeOverride<&TSolveMode::m_bDefenceAnalysis>;
template class TSolveModeOverride<&TSolveMode::m_pfnSolutionsSoFar>;
template class TSolveModeOverride<&TSolveMode::m_pfnAskHeuristics>;

TSolveRun& TChessProblem::StartSolveRun(std::unique_ptr<TSolveRun> fresh)
{
    const std::lock_guard lock(m_runStartLock);
    ++m_nRunStarts;
    m_bOneShotPassFlag = 0;
    // The window writes the stop while the solve's thread starts the record.
    if (const TSolveRun* last = m_run.Peek()) {
        fresh->m_userCommands.TakeStopFrom(last->m_userCommands);
        // The pause of the whole solve, written under this lock, travels the same way.
        fresh->m_userCommands.TakePauseFrom(last->m_userCommands);
    }
    // The window may still read the record it found a moment ago: the one
    // replaced is kept until the next solve replaces this one.
    m_pRetiredRun.reset(m_run.Exchange(fresh.release()));
    // A stop the window wrote into the record replaced while it was being replaced.
    if (m_pRetiredRun && m_pRetiredRun->m_userCommands.IsStopRequested())
        Run().m_userCommands.RequestStop();
    return Run();
}

void TChessProblem::PauseWholeSolve()
{
    // Under the start lock: the command lands in the record that is current,
    // never in one a solve's start is replacing (its successor takes it).
    const std::lock_guard lock(m_runStartLock);
    TSolveRun& run = Run();
    run.m_userCommands.RequestPause();
    run.m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
}

void TChessProblem::ResumeWholeSolve()
{
    const std::lock_guard lock(m_runStartLock);
    TSolveRun& run = Run();
    run.m_userCommands.ClearPause();
    run.m_schedulerState.SetNormal();
}

const TSolveRun& TChessProblem::ReadRun() const
{
    static const TSolveRun kDefaults;
    const TSolveRun* made = m_run.Peek();
    return made != nullptr ? *made : kDefaults;
}

bool TChessProblem::WaitUntilEngineIdle(std::uint32_t boundMs) const
{
    // Each look reads the current record under the start lock: two solve starts
    // between finding a record and reading its flag would have freed it.
    const void* address = nullptr;
    {
        const std::lock_guard lock(m_runStartLock);
        address = ReadRun().m_counters.EngineIdleWakeAddress();
    }
    return platform::WaitForChange(address, boundMs, [this] {
        const std::lock_guard lock(m_runStartLock);
        return !ReadRun().m_counters.IsEngineIdle();
    });
}

const TProblemAnalysis& TChessProblem::ReadAnalysis() const
{
    static const TProblemAnalysis kDefaults;
    const TProblemAnalysis* made = m_analysis.Peek();
    return made != nullptr ? *made : kDefaults;
}

void TChessProblem::ClearMarkedMoves()
{
    if (m_analysis.Peek() == nullptr)
        return;
    MarkedMoves().clear();
    MarkBits().clear();
}

std::wstring TChessProblem::GetStipulationText() const
{
    switch (m_byType) {
    case 1: return L"#" + std::to_wstring((m_shPlies + 1) / 2);
    case 2: return L"s#" + std::to_wstring(m_shPlies / 2);
    case 4: return std::wstring();
    default: throw std::string("Only mate problems (type=1) supported currently.");
    }
}

void TChessProblem::SetMoveMark(const TMove& move, bool bit)
{
    std::vector<TMove>& markedMoves = MarkedMoves();
    std::vector<bool>& markBits = MarkBits();
    for (std::size_t i = 0; i < markedMoves.size(); ++i) {
        if (!IsSameProblemMove(markedMoves[i], move))
            continue;
        // Only a set mark can be changed; a clear one stays clear.
        if (i < markBits.size() && markBits[i])
            markBits[i] = bit;
        return;
    }
    markBits.resize(markedMoves.size());
    markedMoves.push_back(move);
    markBits.push_back(bit);
}

void TChessProblem::ReportRefutation(const TChessboard& node, const TMove& reply)
{
    SetMoveMark(reply, false);
    if (Run().Mode().m_pfnRefutationsSoFar != nullptr)
        Run().Mode().m_pfnRefutationsSoFar(this, reply, MoveTextFrom(node, reply).c_str());
}

bool TChessProblem::RemoveMoveIfMarked(const TMove& move)
{
    if (m_analysis.Peek() == nullptr)
        return false;
    std::vector<TMove>& markedMoves = MarkedMoves();
    std::vector<bool>& markBits = MarkBits();
    for (std::size_t i = 0; i < markedMoves.size(); ++i) {
        if (!IsSameProblemMove(markedMoves[i], move))
            continue;
        if (i >= markBits.size() || !markBits[i])
            return false;
        markedMoves.erase(markedMoves.begin() + static_cast<std::ptrdiff_t>(i));
        markBits.erase(markBits.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void TChessProblem::AdvanceProgress()
{
    TSolveRun& run = Run();
    if (run.Mode().m_bDefenceAnalysis || (run.Mode().m_bHasMoveHistory && run.m_bOwnProgressCount))
        return;
    run.m_counters.AdvanceProgress();
}

void TChessProblem::AddHeuristicsCombination(DWORD mask, DWORD params)
{
    TCriticalSectionLock lock(m_lock);
    TSolveRun& run = Run();
    if (run.m_heuristicCombinations->insert({mask, params}).second)
        run.m_counters.AddProgressPass();
}

unsigned TChessProblem::GetSavedThreadCount() const
{
    const TMultithreadedChessboard* multi = GetMultithreadedStartPosition();
    if (m_byBoardThreads <= 1 || multi == nullptr)
        return 0;
    return static_cast<unsigned>(multi->m_nSavedThreads);
}

TNodesByMove& TChessProblem::NodesByMove()
{
    return Run().m_counters.NodesByMove();
}

TChessboard* TChessProblem::GamePositionSlot(WORD parentPliesLeft)
{
    if (parentPliesLeft >= kMaxPlies)
        return nullptr;
    if (!m_pGamePositions)
        m_pGamePositions = std::make_unique<TChessboard[]>(kMaxPlies);
    return &m_pGamePositions[parentPliesLeft];
}

TProblemVariant* TChessProblem::FindMainVariant()
{
    const auto it = m_variants.find(MainVariantName(engine_settings::LanguageId));
    return it == m_variants.end() ? nullptr : &it->second;
}

void TChessProblem::AddRequirement(const std::string& word, bool bAllSolutions)
{
    // Kept as written: a word naming more men than a board holds finds no data, so the problem is skipped.
    (bAllSolutions ? m_allSolutionsRequires : m_requires).insert(word);
}

DWORD MoveCountKey(const TMove& move)
{
    return (DWORD{move.from} << 16) | (DWORD{move.to} << 8) | move.Promotion();
}

TMoveTimer::TMoveTimer(const TMove& reply, TChessProblem* problem, TMoveCountList* list)
    : move(reply), pProblem(problem), pList(list), nNodesAtStart(problem->Run().m_counters.MeasuredNodes()),
      nStartTick(platform::GetTickCount32())
{
}

TMoveTimer::~TMoveTimer()
{
    if (bDiscard)
        return;
    TMoveCountEntry e;
    e.move = move;
    e.nNodes = static_cast<std::int64_t>(pProblem->Run().m_counters.MeasuredNodes() - nNodesAtStart);
    e.nMilliseconds = platform::GetTickCount32() - nStartTick;
    e.bQuickMate = bQuickMate;
    try {
        pList->entries.push_back(e);
    } catch (const std::bad_alloc&) {
        pList->bOutOfMemory = true;
    }
}

namespace {

// The reply the analysis should follow: the most nodes, unless few nodes took
// long, when the slowest reply is the better guess; -1 when nothing counted.
std::ptrdiff_t ChooseStubbornDefence(const std::vector<TMoveCountEntry>& entries)
{
    std::size_t best = 0;
    std::int64_t bestNodes = entries[0].nNodes;
    std::uint32_t notedTime = 0;
    std::size_t slowest = 0;
    std::uint32_t bestTime = entries[0].nMilliseconds;
    // Entry 0 never ends the phase: the first later reply that is not a quick mate leads.
    bool bPhase = true;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const TMoveCountEntry& e = entries[i];
        if (bPhase && !e.bQuickMate) {
            best = i;
            bestNodes = e.nNodes;
            bPhase = false;
        } else if (e.nNodes > bestNodes) {
            best = i;
            bestNodes = e.nNodes;
            notedTime = e.nMilliseconds;
        }
        if (e.nMilliseconds > bestTime) {
            slowest = i;
            bestTime = e.nMilliseconds;
        }
    }
    if (bestNodes <= 0)
        return -1;
    const bool bTimeDecides = bestNodes <= 32 && bestTime > 50 && notedTime < bestTime / 3;
    return static_cast<std::ptrdiff_t>(bTimeDecides ? slowest : best);
}

} // namespace

bool TMoveCountList::FlushToProblem()
{
    bool bOk = !bOutOfMemory;
    if (bOk && !entries.empty() && pProblem != nullptr && pProblem->GetMarkedMoves().empty()) {
        try {
            auto& counts = pProblem->GetMoveCountMap();
            counts.clear();
            for (const TMoveCountEntry& e : entries)
                if (e.nNodes != 0)
                    counts[MoveCountKey(e.move)] = static_cast<std::uint64_t>(e.nNodes);
            const std::ptrdiff_t marked = ChooseStubbornDefence(entries);
            if (marked >= 0)
                pProblem->SetMoveMark(entries[static_cast<std::size_t>(marked)].move, true);
        } catch (const std::bad_alloc&) {
            bOk = false;
        }
    }
    entries.clear();
    entries.shrink_to_fit();
    bOutOfMemory = false;
    return bOk;
}
