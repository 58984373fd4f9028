#include "engine/shell/defence_analysis.h"

#include <atomic>

#include "board/legality.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/runner/copy_solve.h"
#include "engine/runner/defence_choice.h"
#include "engine/runner/register_defences.h"
#include "engine/runner/solve_entry.h"
#include "engine/search/heur_params.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/refutation_search.h"
#include "engine/search/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates.h"
#include "engine/shell/threats.h"

void TakeDefenceShortcuts(TChessboard& position, bool bQuick, TDefenceShortcuts& found)
{
    const bool bAll = !bQuick;
    if (position.m_shPliesLeft > 11)
        found.r = CollectRegisterDefences(position, found.registerList, bAll);
    TMove legal[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(position, legal);
    if (count == 1) {
        found.bOnly = true;
        found.onlyMove = legal[0];
    } else {
        position.m_dwHeurParams = ComputeHeurParams(position);
        if (FindSingleSurvivingDefence(position, found.onlyMove))
            found.bOnly = found.bOnlyFast = true;
    }
    found.bConfirmed = found.bOnly && (bQuick || IsRegisterMateAfterBlackMove(position, found.onlyMove));
    found.g = FindLongestDefenceByGlobalRegister(position, found.precalcList, bAll);
}

bool IsDefenceAnalysisStopAsked(const TChessProblem& problem)
{
    return std::atomic_ref<const BYTE>(problem.Run().m_bUserStop).load() != 0 ||
           problem.Run().m_schedulerState.State() != SCHEDULER_NORMAL;
}

TSearchResult SearchDefenceWithRelaxation(TChessProblem& problem, TChessboard& position,
                                          const std::function<void()>& onChoosingHeuristics)
{
    TSearchContext& X = *position.m_pSearchContext;
    if (position.m_dwSpecialHeuristics == 0) {
        if (onChoosingHeuristics)
            onChoosingHeuristics();
        position.m_dwSpecialHeuristics = SolveCopyAndGetHeuristics(problem, &X);
        position.m_dwHeurParams = ComputeHeurParams(position);
        if (IsDefenceAnalysisStopAsked(problem))
            return SEARCH_UNDECIDED;
    }
    TSearchResult r = SEARCH_UNDECIDED;
    do {
        X.ResetPlyArrays();
        if (position.m_dwSpecialHeuristics == 0)
            position.m_dwHeurParams = ComputeHeurParams(position);
        r = FindBlackDefenceAtRefutationRoot(position);
    } while (!IsMateResult(r) && !IsDefenceAnalysisStopAsked(problem) && TryRelaxSpecialHeuristics(position) != 0);
    if (!IsDecidedResult(r) && !IsDefenceAnalysisStopAsked(problem)) {
        // The closing pass: no heuristics, the global register as the depth allows.
        const DWORD mask = position.m_dwSpecialHeuristics;
        const DWORD params = position.m_dwHeurParams;
        position.m_byPassMode = 2;
        position.m_dwSpecialHeuristics = 0;
        position.m_dwHeurParams = ComputeHeurParams(position);
        X.ResetPlyArrays();
        DecideGlobalRegisterPermission(position, position.m_shPliesLeft);
        r = FindBlackDefenceAtRefutationRoot(position);
        if (r == SEARCH_REPETITION)
            r = SEARCH_NO_MATE;
        position.m_byPassMode = 1;
        position.m_dwSpecialHeuristics = mask;
        position.m_dwHeurParams = params;
    }
    return r;
}

bool FindSingleThreat(TChessboard& position, TMove& threat)
{
    TThreatMap threats;
    for (WORD n = 1; n <= 7 && threats.empty(); n = static_cast<WORD>(n + 2)) {
        if (n > 1 && position.m_shPliesLeft < n + 1)
            break;
        FindThreats(position, n, threats);
    }
    if (threats.size() != 1 || threats.begin()->second.size() != 1)
        return false;
    threat = threats.begin()->second.front().move;
    return true;
}

WORD QuickestMateAfter(TChessboard& after)
{
    const WORD left = after.m_shPliesLeft;
    if (left == 1 || IsMateInOne(after))
        return 1;
    if (left == 3 || DoesWhiteMateWithinMoves(after, 2))
        return 3;
    if (left == 5 || DoesWhiteMateWithinMoves(after, 3))
        return 5;
    if (left == 7 || DoesWhiteMateWithinMoves(after, 4))
        return 7;
    return left;
}
