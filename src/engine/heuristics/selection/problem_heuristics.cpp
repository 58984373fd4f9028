#include "engine/heuristics/selection/problem_heuristics.h"

#include <optional>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/engine_settings.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/search/search_context.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"

namespace {

constexpr BYTE kTimeDependentStep = 0x80;

TProblemHeuristics ReadChoice(const TChessboard& start)
{
    TProblemHeuristics h;
    h.mask = start.m_dwSpecialHeuristics;
    if (const TSearchContext* x = start.m_pSearchContext) {
        h.ffmMode = x->m_forcedMateState.VerifyHeuristicsSource();
        // Read only with the edge heuristic chosen: the mode is compared for that criterion alone,
        // which the chosen mask must hold anyway.
        if (start.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE)
            h.kingMoveMode = x->m_heuristicParams.EdgeStrict() ? static_cast<BYTE>(x->m_heuristicParams.EdgeStrict() + x->m_heuristicParams.EdgeAlmostStrict()) : 0;
    }
    return h;
}

bool Matches(const TProblemHeuristics& h, DWORD mask, signed char ffmMode, BYTE kingMoveMode)
{
    if ((h.mask & mask) == 0)
        return false;
    // The Find dialog's criterion names one heuristic: the mask is that bit alone.
    if (mask == SH_FINDFORCEDMATE && h.ffmMode != ffmMode)
        return false;
    if (mask == SH_KEEPKINGONTHEEDGE && h.kingMoveMode != kingMoveMode)
        return false;
    return true;
}

// The start position with a search context for as long as the test runs: its own when it has
// one (the displayed problem's board keeps it), else one leased for the test.
class TStartWithContext {
public:
    explicit TStartWithContext(TChessboard& start)
    {
        if (start.m_pSearchContext == nullptr)
            m_lease.emplace(start);
    }

private:
    std::optional<TSearchContextLease> m_lease;
};

// The problem's heuristics request stays unasked while the collection is searched.
class TNoHeuristicsPrompt {
public:
    explicit TNoHeuristicsPrompt(TChessProblem& problem) : m_unasked(problem, nullptr) {}

private:
    THeuristicsRequestOverride m_unasked;
};

// The start's context is marked as a heuristics probe for the length of the
// test: the first-move preparation runs only to learn the heuristics.
class THeuristicsProbeMark {
public:
    explicit THeuristicsProbeMark(TChessboard& start) : m_pContext(start.m_pSearchContext)
    {
        if (m_pContext != nullptr)
            m_pContext->m_choiceState.SetHeuristicsProbe(1);
    }
    ~THeuristicsProbeMark()
    {
        if (m_pContext != nullptr)
            m_pContext->m_choiceState.SetHeuristicsProbe(0);
    }
    THeuristicsProbeMark(const THeuristicsProbeMark&) = delete;
    THeuristicsProbeMark& operator=(const THeuristicsProbeMark&) = delete;

private:
    TSearchContext* m_pContext;
};

} // namespace

TProblemHeuristics DetermineProblemHeuristics(TChessProblem& problem, bool bClearAfterwards)
{
    TChessboard* start = problem.GetStartPosition();
    if (start == nullptr || !start->SetCheckersAndEdgeDistance() || start->m_chBlackKingChecker != NO_CHECKER)
        return {};
    problem.Run().m_schedulerState.SetNormal();
    if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
        reg->ResizeBuckets(start->m_shPliesAtStart < 15 ? 0x4000 : 0x80000, true);
    problem.m_pCurrentPosition = start;
    problem.m_bFullSearch = (!engine_settings::QuickMode || (problem.m_wOptions & PO_SAFEMODE)) ? 1 : 0;
    TMove moves[kMaxMoves] = {};
    BYTE count = GenerateLegalWhiteMoves(*start, moves);
    start->m_byPassMode = 1;
    if (start->m_shPliesLeft > 3)
        PrepareFirstWhiteMoves(*start, count, moves);
    TProblemHeuristics h = ReadChoice(*start);
    h.forcedSafeMode = engine_settings::QuickMode && problem.m_bFullSearch != 0 ? 1 : 0;
    if (bClearAfterwards) {
        if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
            reg->Clear(0, true);
        TGlobalRegisterManager::Instance().Reset(false);
    }
    return h;
}

TProblemHeuristics RelaxProblemHeuristics(TChessProblem& problem)
{
    TChessboard* start = problem.GetStartPosition();
    const DWORD step = start != nullptr ? TryRelaxSpecialHeuristics(*start) : 0;
    if (step == 0)
        return {};
    TProblemHeuristics h = ReadChoice(*start);
    h.bTimeDependent = (step & kTimeDependentStep) != 0;
    return h;
}

std::optional<std::string> MatchProblemHeuristics(TChessProblem& problem, DWORD mask, signed char ffmMode,
                                                  BYTE kingMoveMode, bool bIncludeRelaxed, bool bForcedSafeModeOnly,
                                                  bool bClearAfterwards)
{
    TChessboard* start = problem.GetStartPosition();
    if (start == nullptr)
        return std::nullopt;
    const TNoHeuristicsPrompt noPrompt(problem);
    const TStartWithContext withContext(*start);
    const THeuristicsProbeMark probe(*start);
    TProblemHeuristics h = DetermineProblemHeuristics(problem, bClearAfterwards);
    if (bForcedSafeModeOnly && h.forcedSafeMode == 0)
        return std::nullopt;
    std::string text;
    if (bIncludeRelaxed) {
        const DWORD before = start->m_dwSpecialHeuristics;
        ApplyPreliminaryFFMHeuristics(*start);
        if (start->m_dwSpecialHeuristics != before)
            h.mask = start->m_dwSpecialHeuristics;
        text = "\t" + SpecialHeuristics2String(*start);
    }
    if (mask == 0)
        return text; // forced safe mode alone
    // The relaxation's time rule measures from the start of the pass.
    problem.Run().RestartTimeRuleClock(platform::GetTickCount64());
    bool matched = Matches(h, mask, ffmMode, kingMoveMode);
    if (!matched && !bIncludeRelaxed)
        return std::nullopt;
    auto relax = [&] {
        h = RelaxProblemHeuristics(problem);
        // A step that leaves no heuristic ends the steps and adds no line: there is no choice left to name.
        if (h.mask == 0)
            return false;
        text += "\n\t" + SpecialHeuristics2String(*start);
        if (h.bTimeDependent)
            text += "* (time-dependent relaxation)";
        return true;
    };
    while (!matched && relax())
        matched = Matches(h, mask, ffmMode, kingMoveMode);
    if (!matched)
        return std::nullopt;
    if (bIncludeRelaxed)
        while (relax()) {
        }
    return text;
}
