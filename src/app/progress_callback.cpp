#include "app/progress_callback.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

#include "app/displayed_problem.h"
#include "app/main_window_state.h"
#include "app/progress_panel.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "engine/shell/progress.h"
#include "engine/shell/solve.h"
#include "engine/shell/positions.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// Tick of the last accepted report; starts far enough back for the first one to pass.
std::uint64_t g_lastReportTick = 0;
std::map<std::int32_t, std::map<const void*, std::int16_t>> g_threadNumbers;

// Longest analysed line for a search of this many plies.
std::size_t AnalysedLineCap(WORD pliesAtStart)
{
    if (pliesAtStart <= 40)
        return 24;
    if (pliesAtStart <= 80)
        return 48;
    if (pliesAtStart <= 140)
        return 144;
    return 288;
}

std::atomic<std::uint64_t> g_analysedLineAllocationFailures{0};
std::atomic<std::size_t> g_analysedLineFailingEntry{SIZE_MAX};

// One entry of the analysed line: the move into `after` from its parent.
TAnalysedLineEntry AnalysedLineEntry(const TChessboard& after, std::size_t index)
{
    const TChessboard& before = *after.m_pParent;
    TAnalysedLineEntry entry;
    entry.move = after.m_LastMove;
    entry.text = MoveTextFrom(before, after.m_LastMove);
    entry.pliesLeftBefore = before.m_shPliesLeft;
    entry.plyNumber = static_cast<WORD>(index + 1);
    entry.branchId = after.m_pSearchContext ? after.m_pSearchContext->m_placement.BranchId() : 0;
    for (int s = 0; s < 64; ++s)
        entry.board[s] = after.m_aBoard[s];
    return entry;
}

// The moves from the search root down to the position's parent, root move
// first: the move into the reported position is not listed, nor any move
// above the search root (the line played on the board before a solve of a
// later position).
std::vector<TAnalysedLineEntry> AnalysedLine(const TChessboard& position)
{
    std::vector<TAnalysedLineEntry> line;
    const std::size_t cap = AnalysedLineCap(position.m_shPliesAtStart);
    try {
        std::vector<const TChessboard*> chain;
        for (const TChessboard* p = position.m_pParent; p && p->m_pParent && !p->IsRoot(); p = p->m_pParent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend() && line.size() < cap; ++it) {
            if (line.size() == g_analysedLineFailingEntry.load(std::memory_order_relaxed))
                throw std::bad_alloc();
            line.push_back(AnalysedLineEntry(**it, line.size()));
        }
    } catch (const std::bad_alloc&) {
        // The line ends where the memory ran out and the report shows the moves listed so far:
        // thrown on, the failure would end the search that only reported its progress.
        g_analysedLineAllocationFailures.fetch_add(1, std::memory_order_relaxed);
    }
    return line;
}

// The smallest thread number from 1 on that no thread of the map holds: a
// thread that ended gave its number back.
std::int16_t LowestFreeNumber(const std::map<const void*, std::int16_t>& numbers)
{
    std::vector<bool> taken(numbers.size() + 2, false);
    for (const auto& [key, number] : numbers)
        if (number > 0 && static_cast<std::size_t>(number) < taken.size())
            taken[static_cast<std::size_t>(number)] = true;
    std::int16_t free = 1;
    while (taken[static_cast<std::size_t>(free)])
        ++free;
    return free;
}

// Numbers the reporting thread among the problem's threads (1, 2, ... in
// the order of their first report with one multithreading level, else from
// its branch id). True when its number is new and it is the only one: the
// whole window then shows the thread's number.
bool NumberReportingThread(const TChessProblem& problem, const TSearchContext& context,
                           std::map<const void*, std::int16_t>& numbers, const void* key, bool bRoot)
{
    if (bRoot)
        return false;
    const int levels = problem.m_byMultithreadingLevels;
    const int cap = std::max<int>(1, context.m_levelWorker.ThreadCap());
    // Threads per level: the cap, or the thread count the start position set
    // aside (when the engine forced another) while that is smaller and above 1.
    const int saved = static_cast<int>(problem.GetSavedThreadCount());
    const int perLevel = std::min(problem.m_byBoardThreads > 1 && saved > 1 && saved < cap ? saved : cap, 64);
    int base = cap;
    for (int i = 2; i < levels; ++i)
        base *= perLevel + 1;
    const int branch = context.m_placement.BranchId();
    // Looking the key up enters it: a thread of the levels above the last one
    // stays in the map with the number 0.
    const auto it = numbers.try_emplace(key, 0).first;
    if (it->second == 0) {
        // The count of entries would hand out a number twice once a thread
        // ended; the lowest free number never does.
        if (levels <= 1)
            it->second = LowestFreeNumber(numbers);
        else if (branch >= base)
            it->second = static_cast<std::int16_t>(branch - base + 1);
        return numbers.size() == 1;
    }
    if (levels >= 2 && it->second != branch - base + 1) {
        numbers.erase(it);
        const bool bSingle = numbers.size() == 1;
        if (branch >= base)
            numbers[key] = static_cast<std::int16_t>(branch - base + 1);
        return bSingle;
    }
    return false;
}

bool HasQuickerMateNestingMark(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr && TakeSearchProgressSnapshot(*position.m_pSearchContext).bQuickerMateTest;
}

// The panel's figures from an accepted report (the progress lock held too).
void RecordReport(TProgressPanelState& s, TChessProblem& problem, const TChessboard& position)
{
    s.m_progressText = SolveShared().foundSoFar.TextOf(problem.m_nNumber);
    s.m_bMessageMode = 0;
    s.m_analysedLine = AnalysedLine(position);
    const TChessboard* grandparent = position.m_pParent != nullptr ? position.m_pParent->m_pParent : nullptr;
    s.m_dwShownHeuristics = HasQuickerMateNestingMark(position) && grandparent != nullptr
                                ? GetShownHeuristicsMask(*grandparent)
                                : position.m_dwSpecialHeuristics;
    s.m_byPassMode = position.m_byPassMode;
    const TSearchContext& context = *position.m_pSearchContext;
    const TSearchProgressSnapshot snapshot = TakeSearchProgressSnapshot(context);
    s.m_byRelaxationStep = snapshot.byRelaxationStep;
    s.m_bFFMPreliminary = snapshot.bFFMPreliminary;
    s.m_nVerifyHeuristicsSource = snapshot.nVerifyHeuristicsSource;
    s.m_wShortMateTryDepth = snapshot.wShortMateTryDepth;
    s.m_bFFMCustom = snapshot.bFFMCustom;
    s.m_shownHeuristicParams = ReadHeuristicParameters(position);
    s.m_bShowThreads = problem.m_bySchedulerLevels != 0 && !problem.ReadRun().Mode().m_bDefenceAnalysis && !problem.ReadRun().Mode().m_bHasMoveHistory;
    s.m_nBoardThreads = problem.m_byBoardThreads;
    s.m_nThreadLevels = problem.m_byMultithreadingLevels;
    s.m_nSavedThreads = problem.GetSavedThreadCount();
    s.m_nTempRegisterEntries = 0;
    if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
        s.m_nTempRegisterEntries = static_cast<std::uint32_t>(reg->GetCount());
    s.m_fPercent = problem.ReadRun().m_counters.ProgressPercent();
    s.m_nNodeCount = problem.ReadRun().m_counters.Nodes();
    // The reporting thread reads no other thread's context: no fallback to
    // the context that reported before.
    PrepareHoveredPreview(s, position, nullptr);
}

} // namespace


void RepaintOnNextProgressReport()
{
    TCriticalSectionLock mapLock(SolveShared().foundSoFar.Lock());
    const std::uint64_t now = platform::GetTickCount64();
    g_lastReportTick = now > 3600 ? now - 3600 : 0;
}

void ShellProgressCallback(const TChessboard* position, const char* text)
{
    SolveShared().progressReports.Note();
    const auto panel = SolveShared().status.Lock();
    TCriticalSectionLock mapLock(SolveShared().foundSoFar.Lock());
    if (!position) {
        // A worker ended: the key is its ply stack's address, and its number
        // is free again, whichever problem it worked for. Its problem need not be
        // the one displayed: left in that problem's map, the number would stay
        // taken by a thread that no longer runs until the problem's next solve.
        if (text != nullptr)
            for (auto& [number, numbers] : g_threadNumbers)
                numbers.erase(static_cast<const void*>(text));
        return;
    }
    if (!position->m_pProblem || !position->m_pSearchContext)
        return;
    TChessProblem* problem = position->m_pProblem;
    if (problem != DisplayedProblem().currentProblem.load())
        return;
    const std::uint64_t now = platform::GetTickCount64();
    const int watched = SolveShared().peekedThread.Index();
    if (watched == -1 && now < g_lastReportTick + 500)
        return;
    const TSearchContext& context = *position->m_pSearchContext;
    auto& numbers = g_threadNumbers[problem->m_nNumber];
    // The thread's key is its ply stack's address, the key its end report
    // carries; a context never works for another one, so no link is followed.
    const void* key = context.m_stacks.PlyStack() ? static_cast<const void*>(context.m_stacks.PlyStack()) : static_cast<const void*>(&context);
    const bool single = NumberReportingThread(*problem, context, numbers, key, position->IsRoot());
    if (watched != -1) {
        const auto found = numbers.find(key);
        if (found == numbers.end() || found->second != watched)
            return;
        SolveShared().peekedThread.NoteBranch(context.m_placement.BranchId());
    }
    if (now < g_lastReportTick + 500)
        return;
    if (!position->IsRoot())
        g_lastReportTick = now;
    TProgressPanelState& s = *panel;
    RecordReport(s, *problem, *position);
    bool bWholeWindow = single;
    if (s.m_shHoveredEntry != -1) {
        if (s.m_shHoveredEntry >= static_cast<std::int16_t>(s.m_analysedLine.size())) {
            s.m_shHoveredEntry = -1;
            bWholeWindow = true;
        } else if (const auto& board = s.m_analysedLine[static_cast<std::size_t>(s.m_shHoveredEntry)].board;
                   board != s.m_previewBoard) {
            s.m_previewBoard = board;
            bWholeWindow = true;
        }
    }
    if (bWholeWindow)
        RepaintMainWindow(false);
    else
        RepaintProgressPanel(position);
}

void InstallShellProgressCallback()
{
    SetSearchProgressCallback(&ShellProgressCallback);
}

void ClearShellProgressCallback()
{
    SetSearchProgressCallback(nullptr);
}

std::vector<std::int16_t> ThreadNumbersInUse(std::int32_t problemNumber)
{
    TCriticalSectionLock lock(SolveShared().foundSoFar.Lock());
    std::vector<std::int16_t> result;
    if (const auto it = g_threadNumbers.find(problemNumber); it != g_threadNumbers.end())
        for (const auto& [key, number] : it->second)
            if (number != 0)
                result.push_back(number);
    std::sort(result.begin(), result.end());
    return result;
}

std::uint64_t AnalysedLineAllocationFailures()
{
    return g_analysedLineAllocationFailures.load(std::memory_order_relaxed);
}

void FailAnalysedLineEntryForTesting(std::size_t index)
{
    g_analysedLineFailingEntry.store(index, std::memory_order_relaxed);
}

void ForgetThreadNumbers(std::int32_t problemNumber)
{
    TCriticalSectionLock lock(SolveShared().foundSoFar.Lock());
    g_threadNumbers.erase(problemNumber);
}

std::uint32_t GetShownHeuristicsMask(const TChessboard& position)
{
    const TChessboard* p = &position;
    if (!HasQuickerMateNestingMark(*p))
        return p->m_dwSpecialHeuristics;
    while (p->m_pParent != nullptr && p->m_pParent->m_pParent != nullptr) {
        p = p->m_pParent->m_pParent;
        if (!HasQuickerMateNestingMark(*p))
            return p->m_dwSpecialHeuristics;
    }
    return p->m_dwSpecialHeuristics;
}
