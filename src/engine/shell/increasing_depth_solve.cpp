/*
 * Finds White's shortest mate by walking a ladder of depths twice: the whole ladder is first
 * looked up in the temporary register, and only then searched by the engine. Both passes write to
 * one result, where a key is held once with the smallest depth found for it, and the engine pass
 * rebuilds the text and the solutions when it improves on the register. StartLaterPositionSolve
 * comes before the passes, since it sizes the register, settles the heuristics and yields the
 * ladder and status word for the request. Between depths the passes wait out a pause and leave on
 * a stop.
 */
#include "engine/shell/increasing_depth_solve.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/later_position_solve.h"
#include "engine/runner/solve_entry.h"
#include "engine/runner/solve_settings.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/problem_records.h"
#include "engine/search/probes/register_key_search.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"

using engine_settings::AskHeuristicsAtStart;

namespace {

// The step of the wait between depths while the solve is paused.
constexpr int kPausePollMs = 100;

// Waits while the problem's solve is paused; false when it is to end.
bool WaitWhileSolvePaused(const TChessProblem& problem)
{
    const auto bPaused = [&problem] {
        return problem.Run().m_schedulerState.State() == SCHEDULER_PAUSE && !problem.Run().m_userCommands.IsStopRequested();
    };
    // 100 ms steps, each ended at once by the block's next write (the resume, a stop).
    while (bPaused())
        WaitForPoll(&problem.Run().m_schedulerState, kPausePollMs, bPaused);
    // The wait also ends when the state moves on to something other than a pause, so the reason is
    // tested afresh here; a plain resume lets the caller go on.
    return !IsStopOrReorderAsked(problem);
}

// The pointer goes into depthOfMove, so it is valid only until that vector next grows or is
// sorted; null means the move is not recorded yet.
WORD* FindDepth(TIncreasingDepthResult& result, const TMove& move)
{
    for (auto& [known, depth] : result.depthOfMove)
        if (IsSameMove(known, move))
            return &depth;
    return nullptr;
}

// Pass 0 at one depth: the white moves the temporary register knows to mate.
void RegisterPassAtDepth(TChessProblem& problem, TChessboard& position, WORD depth, const TIncreasingDepthCallbacks& calls,
                         TIncreasingDepthResult& result, WORD& lastDepthWritten)
{
    // A step of one ply is not looked up, which leaves it to the engine pass.
    if (depth < 2 || !AgreesWithRegisterKey(position))
        return;
    TMove first{};
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;
    ListWhiteMovesWithRegisterVerdicts(position, first, moves, count);
    const bool bAll = (problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) != 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove move = moves[i];
        // The ladder rises, so a key already recorded has a depth no greater than this one and
        // keeps it. This also stops the one-colour retry from listing a key twice.
        if (FindDepth(result, move) != nullptr)
            continue;
        result.solutions.PushBackUnlessPresent(move);
        result.depthOfMove.emplace_back(move, depth);
        const std::wstring text = calls.registerKeyText(position, move);
        // A change of depth closes the group before it: after keys at 5 plies, the first key at 9
        // puts orLessText(3) and " | " in front of itself, since 5 / 2 + 1 = 3. The last group
        // stays open.
        if (!result.text.empty())
            result.text += depth == lastDepthWritten ? L", " : calls.orLessText(lastDepthWritten / 2 + 1) + L" | ";
        result.text += text;
        lastDepthWritten = depth;
        result.texts[depth].push_back(text);
        if (bAll)
            calls.keyFoundSoFar(position, move);
        result.bFound = true;
    }
}

// The register lookup once more with Black's bishop set aside, when only
// the squares of White's bishop's colour matter: the register may know that
// position although it does not know this one.
void RetryRegisterPassInOneColour(TChessProblem& problem, TChessboard& position, WORD depth,
                                  const TIncreasingDepthCallbacks& calls, TIncreasingDepthResult& result,
                                  WORD& lastDepthWritten)
{
    if (!(position.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) || OneColourMode(position) != 0 || depth < 13)
        return;
    // Setting the bishop aside changes the board, so the whole position is copied and put back.
    // The text callbacks of the retry get the reduced board as their root.
    const TChessboard saved = position;
    blacknode::TrySetAsideSeparatedBishop(position);
    // A mode that is still 0 after the attempt means there is no reduced position to look up.
    if (OneColourMode(position) != 0)
        RegisterPassAtDepth(problem, position, depth, calls, result, lastDepthWritten);
    position = saved;
}

// How many engine passes the progress panel expects: the relaxation steps of
// the first of the long depths, those of the others with their stops, and the
// closing pass without heuristics.
void EstimatePasses(TChessProblem& problem, TChessboard& position, const std::vector<WORD>& ladder)
{
    const auto [withoutStop, unused0] = CountRelaxationSteps(position, false);
    const auto [withStop, unused1] = CountRelaxationSteps(position, true);
    (void)unused0;
    (void)unused1;
    const std::set<std::uint16_t> depths(ladder.begin(), ladder.end());
    const auto longDepths = static_cast<std::int64_t>(CountPlyCountsExceptShortMates(depths));
    // With 3 steps without a stop, 2 with it and a ladder of 1, 3, 5, 7, 9, 11, 13, longDepths is
    // 3 and the sum is (3 + 1) + (2 + 1) * 2 = 10, or 11 with the closing pass. The caller comes
    // here only at a depth above 7, so longDepths is at least 1.
    const std::int64_t passes = (withoutStop + 1) + (withStop + 1) * (longDepths - 1) +
                                (position.m_pSearchContext->m_solveFlags.AllowSecondPass() != 0 ? 1 : 0);
    problem.Run().m_counters.SetProgressPasses(static_cast<std::uint64_t>(std::max<std::int64_t>(passes, 1)));
}

// The context's members as they were before a depth's solve (the block and
// the save-queen/rook hand-offs kept beside it); the analysis log the solve
// may have opened or closed stays as it is now.
void RestoreContextMembers(TSearchContext& X, const TSearchContextBlock& saved, const TSaveQueenRookHandOffState& savedHandOffs)
{
    // The log state must be copied before the block is assigned. The cast limits that assignment
    // to the base part, so the hand-offs are restored on their own.
    const TAnalysisLogState log = X.m_analysisLog;
    static_cast<TSearchContextBlock&>(X) = saved;
    X.m_saveQueenRookHandOffs = savedHandOffs;
    X.m_analysisLog.KeepFileOf(log);
}

// Pass 1 at one depth: the engine.
void EnginePassAtDepth(TChessProblem& problem, TChessboard& position, WORD depth, WORD fullDepth, bool bLast,
                       const TIncreasingDepthRequest& request, bool bPlainText, TIncreasingDepthResult& result)
{
    TSearchContext& X = *position.m_pSearchContext;
    if (request.bAskHeuristics)
        AskHeuristicsAtStart = true;
    // These resets come before the copies below, so what is put back after the solve is the
    // freshly prepared state.
    X.ResetPlyArrays();
    position.m_wStatus = request.status;
    DecideGlobalRegisterPermission(position, depth);
    X.m_choiceState.ResetRelaxationStep();
    // Each depth starts from the same position and context: what one depth's
    // solve changed in them (its heuristics, mask, choices) does not carry over.
    const TChessboard saved = position;
    // Building the block from X copies just its base part, hence the second copy for the
    // hand-offs. Both sit on the heap rather than on the solving thread's stack.
    const auto savedContext = std::make_unique<TSearchContextBlock>(X);
    const auto savedHandOffs = std::make_unique<TSaveQueenRookHandOffState>(X.m_saveQueenRookHandOffs);
    // The start pass is 2 only at the full depth of a position whose heuristics mask is 0; a
    // shallower depth starts with 1 even when its mask is 0.
    const BYTE passes = bLast && position.m_dwSpecialHeuristics == 0 ? 2 : 1;
    TMoveVector keys;
    (void)SolveProblem(&position, depth, keys, {.bLimitSecondPass = depth != fullDepth, .nStartPass = passes});
    // The root is put back before the keys are read, because keyText below writes them against it.
    position = saved;
    RestoreContextMembers(X, *savedContext, *savedHandOffs);
    // The node counter starts again after each depth up to 7, so these nodes are not added to
    // those of the later depths.
    if (depth <= 7)
        problem.Run().m_counters.ResetNodes();
    bool bChanged = false;
    for (const TMove& key : keys) {
        // When every key is sought, a known key can have a greater depth: if the register gave it
        // at 9 plies and the engine finds it at 5, its text leaves group 9, its depth becomes 5
        // and the new text joins group 5. An equal or smaller known depth stands.
        WORD* known = FindDepth(result, key);
        if (known != nullptr && *known <= depth)
            continue;
        const std::wstring text = request.callbacks.keyText(position, key);
        if (known != nullptr) {
            // The old depth is needed to find the text, so it is overwritten only afterwards.
            RemoveMoveTextAtDepth(result.texts, text, *known);
            *known = depth;
        } else {
            result.depthOfMove.emplace_back(key, depth);
        }
        result.texts[depth].push_back(text);
        result.bFound = true;
        bChanged = true;
    }
    // Without a change, the text composed by the register pass stays as it is; otherwise it is
    // replaced whole.
    if (!bChanged)
        return;
    result.text = JoinMateDepthGroups(result.texts, bPlainText);
    // Keys of equal depth keep their order in the list. The solutions are refilled from the sorted
    // list, since a new or lowered depth may belong ahead of others.
    std::stable_sort(result.depthOfMove.begin(), result.depthOfMove.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    result.solutions.clear();
    for (const auto& [move, d] : result.depthOfMove)
        result.solutions.PushBackUnlessPresent(move);
}

} // namespace

std::size_t CountPlyCountsExceptShortMates(const std::set<std::uint16_t>& plyCounts)
{
    std::size_t count = 0;
    for (std::uint16_t plies : plyCounts)
        if (plies != 1 && plies != 3 && plies != 5 && plies != 7)
            ++count;
    return count;
}

bool IsStopOrReorderAsked(const TChessProblem& problem)
{
    // The comparison takes in every state from SCHEDULER_REORDER upward, so it depends on the
    // order of the enumerators.
    return problem.Run().m_userCommands.IsStopRequested() || problem.Run().m_schedulerState.State() >= SCHEDULER_REORDER;
}

std::wstring StripMoveMarks(const std::wstring& text)
{
    // The order of the marks decides, not their place in the text: one with both "=" and "+" is
    // cut at the "+" and keeps its "=".
    for (const wchar_t mark : {L'+', L'x', L'='}) {
        const std::size_t at = text.find(mark);
        if (at != std::wstring::npos)
            return text.substr(0, at);
    }
    return text;
}

void RemoveMoveTextAtDepth(TMateDepthTexts& texts, const std::wstring& text, WORD depth)
{
    const auto it = texts.find(depth);
    if (it == texts.end())
        return;
    const std::wstring plain = StripMoveMarks(text);
    auto& list = it->second;
    // Marks are ignored on both sides because the stored text may come from registerKeyText and
    // the given one from keyText, which mark keys differently.
    for (auto entry = list.begin(); entry != list.end(); ++entry)
        if (StripMoveMarks(*entry) == plain) {
            // The loop must end after this, since erasing invalidates its iterator.
            list.erase(entry);
            break;
        }
    if (list.empty())
        texts.erase(it);
}

std::wstring JoinMateDepthGroups(const TMateDepthTexts& texts, bool bPlain)
{
    std::wstring text;
    WORD closed = 0;
    bool bFirstGroup = true;
    for (const auto& [depth, group] : texts) {
        if (group.empty())
            continue;
        // A group's mate length is written when the next group opens, so the last group gets none.
        // With a and b at 3 plies and c at 5, the closing number is 3 / 2 + 1 = 2, giving "a, b
        // (#2)  | c", or "a, b | c" when plain.
        if (!bFirstGroup) {
            if (!bPlain)
                text += L" (#" + std::to_wstring(closed / 2 + 1) + L") ";
            text += L" | ";
        }
        for (std::size_t i = 0; i < group.size(); ++i)
            text += (i > 0 ? L", " : L"") + group[i];
        closed = depth;
        bFirstGroup = false;
    }
    return text;
}

void SolveByIncreasingDepth(TChessProblem& problem, TChessboard& position, const TIncreasingDepthRequest& request,
                            TIncreasingDepthResult& result)
{
    result.solutions.bCheckDuplicates = true;
    const std::vector<WORD>& ladder = request.ladder;
    if (ladder.empty())
        return;
    const WORD fullDepth = ladder.back();
    WORD lastDepthWritten = 0;
    bool bRegisterText = false;
    bool bEstimated = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (const WORD depth : ladder) {
            // Tested before a depth and not between keys, so one depth can still yield several. A
            // key from the register also ends the engine pass before its first depth, unless every
            // key is sought.
            if (result.bFound && !(problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS))
                break;
            if (!WaitWhileSolvePaused(problem))
                return;
            // All steps share one root, which still carries the depth of the step before, so this
            // setup is repeated for each step of either pass.
            SetDepthAndValidateStart(position, depth, false, nullptr);
            position.m_pSearchContext->m_placement.SetRoot(&position);
            position.m_pSearchContext->m_choiceState.CancelFigureHeuristicsSwap();
            if (pass == 0) {
                RegisterPassAtDepth(problem, position, depth, request.callbacks, result, lastDepthWritten);
                RetryRegisterPassInOneColour(problem, position, depth, request.callbacks, result, lastDepthWritten);
                // Remembered for the engine pass, whose joined text then leaves out the exact
                // "(#k)": a depth from the register means that many moves or less.
                bRegisterText = bRegisterText || !result.text.empty();
            } else {
                if (depth > 7 && !bEstimated) {
                    EstimatePasses(problem, position, ladder);
                    bEstimated = true;
                }
                EnginePassAtDepth(problem, position, depth, fullDepth, depth == fullDepth, request, bRegisterText,
                                  result);
            }
        }
    }
}

TLaterSolvePlan StartLaterPositionSolve(TChessProblem& problem, TChessboard& position, const TLaterSolveStart& start)
{
    TSearchContext& X = *position.m_pSearchContext;
    X.ResetSearchFields();
    X.m_choiceState.ResetRelaxationStep();
    const TChessboard* startPosition = problem.GetStartPosition();
    if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
        reg->ResizeBuckets(RegisterBucketsForPlies(startPosition ? startPosition->m_shPliesAtStart : start.plies), true);
    // A negative level would wrap to a large BYTE, so it is raised to 0 first.
    problem.m_bySchedulerLevels =
        static_cast<BYTE>(std::max<std::int16_t>(0, ClampLevelsToDepth(position, start.schedulerLevels)));
    DecideGlobalRegisterPermission(position, start.plies);
    // The heuristics of the problem's last solve, when the start position is still the same.
    const bool bPreset = RestoreSolvedRootSettings(problem, position);
    // The lookup is given the mask and parameters, so it has to follow RestoreSolvedRootSettings,
    // which may have set them. Without a register the value stays 0.
    std::int16_t registerPlies = 0;
    if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
        registerPlies = reg->FindShortestMatePlies(start.plies, position, position.m_dwSpecialHeuristics,
                                                   position.m_dwHeurParams);
    position.m_byPassMode = 1;
    position.ValidatePosition(false);
    X.m_placement.SetRoot(&position);
    TLaterSolvePlan plan;
    plan.ladder = BuildDepthLadder(position, start.plies, registerPlies,
                                   bPreset ? THeuristicsSetting::Preset : THeuristicsSetting::Chosen);
    // Taken after validation and the building of the ladder, so that the engine depths start from
    // the word as these leave it.
    plan.status = position.m_wStatus;
    if (start.plies >= 3) {
        if (TGlobalRegister* reg = GetGlobalRegisterForPositionGated(position)) {
            MarkGlobalRegisterUsed(reg, false);
            TRegisterPreAnalysis decided = PreAnalyseByGlobalRegister(position);
            plan.bDecidedByRegister = decided.bDecided;
            // Without a verdict registerKeys stays empty and the ladder has to be worked through.
            if (decided.bDecided)
                plan.registerKeys = std::move(decided.byKey);
        }
    }
    return plan;
}
