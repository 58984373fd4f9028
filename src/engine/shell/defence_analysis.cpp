/*
 * Finds Black's defence in stages: lookups and the single reply first, then a search whose special
 * heuristics are relaxed while no mate is found, and last the choice of the defence to mark. The
 * stages work on the position in place and share its heuristic mask, its parameters and its search
 * context. The choice hands its result on through the problem's marked moves, whose first entry it
 * reads and may replace. Settings changed for one step are put back by the function that changed
 * them or by its caller.
 */
#include "engine/shell/defence_analysis.h"

#include <algorithm>
#include <atomic>

#include "board/legality.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/runner/copy_solve.h"
#include "engine/runner/defence_choice.h"
#include "engine/runner/register_defences.h"
#include "engine/runner/solve_entry.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/solve_mode.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/problem_records.h"
#include "engine/search/nodes/refutation_search.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/shell/threats.h"
#include "registers/temporary/aggregated_register.h"

using enum TSearchResult;

void TakeDefenceShortcuts(TChessboard& position, bool bQuick, TDefenceShortcuts& found)
{
    const bool bAll = !bQuick;
    // With 11 plies or fewer the registers are not asked, and found.r keeps the value it came
    // with.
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
    // The short circuit keeps the register from being asked about a move that was not found.
    // Outside quick mode a single reply without a register mate stays unconfirmed.
    found.bRegisterMate = found.bOnly && IsRegisterMateAfterBlackMove(position, found.onlyMove);
    found.bConfirmed = found.bOnly && (bQuick || found.bRegisterMate);
    found.g = FindLongestDefenceByGlobalRegister(position, found.precalcList, bAll);
}

bool IsDefenceAnalysisStopAsked(const TChessProblem& problem)
{
    return problem.Run().m_userCommands.IsStopRequested() ||
           problem.Run().m_schedulerState.State() != SCHEDULER_NORMAL;
}

TSearchResult SearchDefenceWithRelaxation(TChessProblem& problem, TChessboard& position,
                                          const std::function<void()>& onChoosingHeuristics)
{
    TSearchContext& X = *position.m_pSearchContext;
    // The restore runs first because it may make the costly solve of a copy needless. A mask that
    // is already set also skips that solve.
    if (!RestoreSolvedRootSettings(problem, position) && position.m_dwSpecialHeuristics == 0) {
        if (onChoosingHeuristics)
            onChoosingHeuristics();
        position.m_dwSpecialHeuristics = SolveCopyAndGetHeuristics(problem, &X);
        position.m_dwHeurParams = ComputeHeurParams(position);
        if (IsDefenceAnalysisStopAsked(problem))
            return SEARCH_UNDECIDED;
    }
    TSearchResult r = SEARCH_UNDECIDED;
    // A mate ends the loop, while a no-mate answer goes on, since the heuristics may have hidden
    // White's mate. The stop is tested before the relaxation, so a stopped search leaves the mask
    // of its last pass.
    do {
        X.ResetPlyArrays();
        // With heuristics still on, the parameters already set stay in force for this pass.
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
        // With no heuristics left to relax, a repetition is answered as no mate.
        if (r == SEARCH_REPETITION)
            r = SEARCH_NO_MATE;
        // The pass mode returns to the fixed value 1, whatever it was on entry. The mask and
        // parameters return to what the loop left, not to those the caller passed in.
        position.m_byPassMode = 1;
        position.m_dwSpecialHeuristics = mask;
        position.m_dwHeurParams = params;
    }
    return r;
}

bool FindSingleThreat(TChessboard& position, TMove& threat)
{
    TThreatMap threats;
    // Lengths 1, 3, 5 and 7 are tried until one yields threats. Length 1 is tried at any depth;
    // longer ones need at least n + 1 plies, so with 5 plies left the loop tries 1 and 3 and stops
    // before 5.
    for (WORD n = 1; n <= 7 && threats.empty(); n = static_cast<WORD>(n + 2)) {
        if (n > 1 && position.m_shPliesLeft < n + 1)
            break;
        FindThreats(position, n, threats);
    }
    // Two threats under one key count as much against a single threat as two keys do; `threat` is
    // then left untouched.
    if (threats.size() != 1 || threats.begin()->second.size() != 1)
        return false;
    threat = threats.begin()->second.front().move;
    return true;
}

WORD QuickestMateAfter(TChessboard& after)
{
    // Lengths are tried upwards, so the first hit is the shortest. When the plies left equal the
    // length in question, the search is skipped: with 5 left and no mate in one or two moves, 5 is
    // returned without looking for a mate in three.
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

namespace {

// The defence the search measured most nodes for, among those the threat does
// not answer, comes first; then a queen is preferred to the under-promotion of
// the same move.
TMove PreferMostMeasuredDefence(TChessProblem& problem, std::vector<TDefenceChoice>& defences)
{
    std::uint64_t most = 0;
    std::size_t at = defences.size();
    for (std::size_t i = 0; i < defences.size(); ++i) {
        if (defences[i].bThreat)
            continue;
        const auto it = problem.GetMoveCountMap().find(MoveCountKey(defences[i].move));
        // While `at` equals the size nothing is picked yet, so the first measured defence is taken
        // even with a count of 0. After that only a larger count wins: 0, 40, 40 picks the second.
        if (it != problem.GetMoveCountMap().end() && (at == defences.size() || it->second > most)) {
            most = it->second;
            at = i;
        }
    }
    // Rotating keeps the order of the others: A, B, C with C picked becomes C, A, B. Without any
    // measured defence the list stays as it was.
    if (at < defences.size())
        std::rotate(defences.begin(), defences.begin() + static_cast<std::ptrdiff_t>(at),
                    defences.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    return TakeFirstDefencePreferringQueen(defences).move;
}

// The choice itself, on the problem in all-keys mode; false when none qualifies.
bool ChooseAmongDefences(TChessProblem& problem, TChessboard& position, const TMove& first, TMainLineDefences& out)
{
    TMove threat{};
    const bool bThreat = FindSingleThreat(position, threat);
    TChessboard* after = PrepareChildSlot(position);
    TMove made = first;
    if (SettleOwedBlackMoveCuts(*after, MakeBlackMoveDrawCutoffOnly(*after, made)) == BLACK_MOVE_REFUSED)
        return false;
    // ChooseMainLineDefence puts the old mode back, also after an exception.
    problem.m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    const WORD length = QuickestMateAfter(*after);
    std::vector<TDefenceChoice> defences;
    TMove chosen = ChooseMainVariantDefence(position, length, bThreat ? &threat : nullptr, &defences);
    // Without a best defence another one holds out longer than those collected: none of them is shown, the marks stay.
    if (chosen.from == 0 && chosen.to == 0)
        return false;
    if (defences.size() > 1)
        chosen = PreferMostMeasuredDefence(problem, defences);
    else if (defences.size() == 1)
        chosen = defences.front().move;
    if (chosen.from == 0 && chosen.to == 0)
        return false;
    // `out` is first written here, so a failed choice above leaves the caller's list alone.
    out.defences.clear();
    for (const TDefenceChoice& d : defences)
        out.defences.push_back({d.move, d.text});
    out.notAnsweredByThreat = static_cast<std::size_t>(
        std::count_if(defences.begin(), defences.end(), [](const TDefenceChoice& d) { return !d.bThreat; }));
    if (!IsSameMove(problem.GetMarkedMoves()[0], chosen))
        problem.MarkedMoves()[0] = chosen;
    return true;
}

} // namespace

bool ChooseMainLineDefence(TChessProblem& problem, TChessboard& position, TSearchResult r, TMainLineDefences& out)
{
    const auto& marked = problem.GetMarkedMoves();
    // Exactly 8 plies still qualify, and a first mark with both squares 0 counts as no mark.
    if (r == SEARCH_NO_MATE || position.m_shPliesLeft > 8 || marked.empty() || (marked[0].from == 0 && marked[0].to == 0))
        return false;
    // A copy, because the choice may overwrite the first mark.
    const TMove first = marked[0];
    const BYTE mode = problem.m_byLastSolveMode;
    bool bChosen = false;
    try {
        bChosen = ChooseAmongDefences(problem, position, first, out);
    } catch (...) {
        // A stop ("Thread stopped") or a failure: what was known stays.
    }
    problem.m_byLastSolveMode = mode;
    return bChosen;
}

void MarkDefenceByElimination(TChessProblem& problem, TChessboard& position, const TDefenceChoiceCallbacks& calls)
{
    // An empty register is only reported and the choice goes on. The callback must be set, as
    // calling an empty std::function throws.
    const TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    if (reg == nullptr || reg->GetCount() == 0)
        calls.noRegisterData();
    // The defence is chosen before the old marks are cleared.
    const TMove defence = ChooseDefenceByElimination(position);
    problem.ClearMarkedMoves();
    if (!defence.IsNull())
        problem.SetMoveMark(defence, false);
}
