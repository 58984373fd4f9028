#include "app/progress_callback.h"

#include <map>

#include "app/displayed_problem.h"
#include "app/progress_panel.h"
#include "app/solve_reports.h"
#include "app/status_text.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/search/search_context.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// Tick of the last accepted report; starts far enough back for the first one to pass.
std::uint64_t g_lastReportTick = 0;
std::map<std::int32_t, std::map<const void*, std::int16_t>> g_threadNumbers;

// The moves from the search root down to the position, root move first.
std::vector<TAnalysedLineEntry> AnalysedLine(const TChessboard& position)
{
    std::vector<const TChessboard*> chain;
    for (const TChessboard* p = &position; p && p->m_pParent; p = p->m_pParent)
        chain.push_back(p);
    std::vector<TAnalysedLineEntry> line;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TChessboard& after = **it;
        const TChessboard& before = *after.m_pParent;
        TAnalysedLineEntry entry;
        entry.move = after.m_LastMove;
        entry.text = MoveTextFrom(before, after.m_LastMove);
        entry.pliesLeftBefore = before.m_shPliesLeft;
        entry.plyNumber = static_cast<WORD>(line.size() + 1);
        entry.branchId = after.m_pSearchContext ? after.m_pSearchContext->m_shBranchId : 0;
        for (int s = 0; s < 64; ++s)
            entry.board[s] = after.m_aBoard[s];
        line.push_back(entry);
    }
    return line;
}

} // namespace

void ShellProgressCallback(const TChessboard* position, const char* /*text*/)
{
    TCriticalSectionLock statusLock(StatusTextLock);
    TCriticalSectionLock mapLock(ProgressLock);
    if (!position || !position->m_pProblem)
        return;
    TChessProblem* problem = position->m_pProblem;
    if (problem != CurrentProblem.load())
        return;
    const std::uint64_t now = platform::GetTickCount64();
    auto& numbers = g_threadNumbers[problem->m_nNumber];
    const void* key = position->m_pSearchContext;
    bool firstOfThread = false;
    if (numbers.find(key) == numbers.end()) {
        numbers[key] = static_cast<std::int16_t>(numbers.size() + 1);
        firstOfThread = numbers.size() == 1;
    }
    if (now < g_lastReportTick + 500 && !firstOfThread)
        return;
    if (!position->IsRoot())
        g_lastReportTick = now;
    TProgressPanelState& s = ProgressPanelState;
    const auto found = FoundSoFarTexts.find(problem->m_nNumber);
    s.m_progressText = found == FoundSoFarTexts.end() ? std::wstring() : found->second;
    s.m_bMessageMode = 0;
    s.m_analysedLine = AnalysedLine(*position);
    s.m_dwShownHeuristics = position->m_dwSpecialHeuristics;
    s.m_byPassMode = position->m_byPassMode;
    s.m_byRelaxationStep = position->m_pSearchContext ? position->m_pSearchContext->m_nRelaxationStep : 0;
    s.m_nTempRegisterEntries = 0;
    if (TAggregatedTemporaryChessboardRegister* reg = problem->GetTemporaryRegister())
        s.m_nTempRegisterEntries = static_cast<std::uint32_t>(reg->GetCount());
    s.m_fPercent = problem->m_fProgressPercent.load();
    s.m_nNodeCount = problem->m_nNodes.load();
    if (s.m_shHoveredEntry >= static_cast<std::int16_t>(s.m_analysedLine.size()))
        s.m_shHoveredEntry = -1;
    InvalidateProgressPanel();
}

void InstallShellProgressCallback()
{
    g_pfnProgressCallback = &ShellProgressCallback;
}

void ForgetThreadNumbers(std::int32_t problemNumber)
{
    TCriticalSectionLock lock(ProgressLock);
    g_threadNumbers.erase(problemNumber);
}
