#include "app/solve_from_position.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/main_variant_play.h"
#include "app/main_window_state.h"
#include "app/move_animation.h"
#include "app/position_utilities.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/settings.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "engine/shell/analysis.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/shell/solve.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"
#include "engine/shell/heuristics_view.h"
#include "platform/program_settings.h"

using engine_settings::AskHeuristicsAtStart;

namespace {

// The time a later-position solve reports, counted as the whole problem's
// solve counts it: the user's pauses are part of it, the time the heuristics
// dialog kept the solve waiting for an answer is not.
std::uint64_t LaterSolveElapsedMs(std::uint64_t wallMs, std::uint64_t dialogMs)
{
    return wallMs > dialogMs ? wallMs - dialogMs : 0;
}

bool IsStopOrReorderAsked(const TChessProblem& problem)
{
    return std::atomic_ref<const BYTE>(problem.Run().m_bUserStop).load() != 0 || problem.Run().m_schedulerState.State() >= SCHEDULER_REORDER;
}

// Waits while the problem's solve is paused; false when it is to end.
bool WaitWhileSolvePaused(const TChessProblem& problem)
{
    while (problem.Run().m_schedulerState.State() == SCHEDULER_PAUSE && std::atomic_ref<const BYTE>(problem.Run().m_bUserStop).load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !IsStopOrReorderAsked(problem);
}

WORD* FindDepth(TIncreasingDepthResult& result, const TMove& move)
{
    for (auto& [known, depth] : result.depthOfMove)
        if (IsSameMove(known, move))
            return &depth;
    return nullptr;
}

std::wstring MoveWithMark(TChessboard& position, const TMove& move)
{
    const std::vector<BYTE> kinds{GetMateKindAfterWhiteMove(position, move)};
    return KeyMovesToText(position, {move}, &kinds);
}

std::wstring OrLessText(int moves)
{
    return SelectTextByLanguage(L" (#", L" (#", L" (#") + std::to_wstring(moves) +
           SelectTextByLanguage(L" lub mniej) ", L" or less) ", L" або менше) ");
}

// Pass 0 at one depth: the white moves the temporary register knows to mate.
void RegisterPassAtDepth(TChessProblem& problem, TChessboard& position, WORD depth, TIncreasingDepthResult& result,
                         WORD& lastDepthWritten)
{
    if (depth < 2 || !AgreesWithRegisterKey(position))
        return;
    TMove first{};
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;
    ListWhiteMovesWithRegisterVerdicts(position, first, moves, count);
    const bool bAll = (problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) != 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove move = moves[i];
        if (FindDepth(result, move) != nullptr)
            continue;
        result.solutions.PushBackUnlessPresent(move);
        result.depthOfMove.emplace_back(move, depth);
        const std::wstring text = MoveWithMark(position, move);
        if (!result.text.empty())
            result.text += depth == lastDepthWritten ? L", " : OrLessText(lastDepthWritten / 2 + 1) + L" | ";
        result.text += text;
        lastDepthWritten = depth;
        result.texts[depth].push_back(text);
        if (bAll)
            FoundSoFarCallback(move, MarkedMoveText(position, move).c_str(), problem.m_nNumber);
        result.bFound = true;
    }
}

// The register lookup once more with Black's bishop set aside, when only
// the squares of White's bishop's colour matter: the register may know that
// position although it does not know this one.
void RetryRegisterPassInOneColour(TChessProblem& problem, TChessboard& position, WORD depth,
                                  TIncreasingDepthResult& result, WORD& lastDepthWritten)
{
    if (!(position.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) || OneColourMode(position) != 0 || depth < 13)
        return;
    const TChessboard saved = position;
    blacknode::TrySetAsideSeparatedBishop(position);
    if (OneColourMode(position) != 0)
        RegisterPassAtDepth(problem, position, depth, result, lastDepthWritten);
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
    const std::int64_t passes = (withoutStop + 1) + (withStop + 1) * (longDepths - 1) +
                                (position.m_pSearchContext->m_bAllowSecondPass != 0 ? 1 : 0);
    problem.Run().m_nProgressPasses = static_cast<std::uint64_t>(std::max<std::int64_t>(passes, 1));
}

// The context's members as they were before a depth's solve; the analysis log
// the solve may have opened or closed stays as it is now.
void RestoreContextMembers(TSearchContext& X, const TSearchContextBlock& saved)
{
    std::FILE* const log = X.m_pMovesLog;
    const auto shared = X.m_shLogShared;
    static_cast<TSearchContextBlock&>(X) = saved;
    X.m_pMovesLog = log;
    X.m_shLogShared = shared;
}

// Pass 1 at one depth: the engine.
void EnginePassAtDepth(TChessProblem& problem, TChessboard& position, WORD depth, WORD fullDepth, bool bLast, bool bAsk,
                       WORD status, bool bPlainText, TIncreasingDepthResult& result)
{
    TSearchContext& X = *position.m_pSearchContext;
    if (bAsk)
        AskHeuristicsAtStart = true;
    X.ResetPlyArrays();
    position.m_wStatus = status;
    DecideGlobalRegisterPermission(position, depth);
    X.m_choiceState.ResetRelaxationStep();
    // Each depth starts from the same position and context: what one depth's
    // solve changed in them (its heuristics, mask, choices) does not carry over.
    const TChessboard saved = position;
    const auto savedContext = std::make_unique<TSearchContextBlock>(X);
    const BYTE passes = bLast && position.m_dwSpecialHeuristics == 0 ? 2 : 1;
    TMoveVector keys;
    (void)SolveProblem(&position, depth, keys, {.bLimitSecondPass = depth != fullDepth, .nStartPass = passes});
    position = saved;
    RestoreContextMembers(X, *savedContext);
    if (depth <= 7)
        problem.Run().m_nNodes.store(0);
    bool bChanged = false;
    for (const TMove& key : keys) {
        WORD* known = FindDepth(result, key);
        if (known != nullptr && *known <= depth)
            continue;
        const std::wstring text = MoveWithMark(position, key);
        if (known != nullptr) {
            RemoveMoveTextAtDepth(result.texts, text, *known);
            *known = depth;
        } else {
            result.depthOfMove.emplace_back(key, depth);
        }
        result.texts[depth].push_back(text);
        result.bFound = true;
        bChanged = true;
    }
    if (!bChanged)
        return;
    result.text = JoinMateDepthGroups(result.texts, bPlainText);
    std::stable_sort(result.depthOfMove.begin(), result.depthOfMove.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    result.solutions.clear();
    for (const auto& [move, d] : result.depthOfMove)
        result.solutions.PushBackUnlessPresent(move);
}

} // namespace

std::wstring StripMoveMarks(const std::wstring& text)
{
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
    for (auto entry = list.begin(); entry != list.end(); ++entry)
        if (StripMoveMarks(*entry) == plain) {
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

void SolveByIncreasingDepth(TChessProblem& problem, TChessboard& position, const std::vector<WORD>& ladder, bool bAsk,
                            WORD status, TIncreasingDepthResult& result)
{
    result.solutions.bCheckDuplicates = true;
    if (ladder.empty())
        return;
    const WORD fullDepth = ladder.back();
    WORD lastDepthWritten = 0;
    bool bRegisterText = false;
    bool bEstimated = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (const WORD depth : ladder) {
            if (result.bFound && !(problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS))
                break;
            if (!WaitWhileSolvePaused(problem))
                return;
            SetDepthAndValidateStart(position, depth, false, nullptr);
            position.m_pSearchContext->m_pRootBoard = &position;
            position.m_pSearchContext->m_choiceState.CancelFigureHeuristicsSwap();
            if (pass == 0) {
                RegisterPassAtDepth(problem, position, depth, result, lastDepthWritten);
                RetryRegisterPassInOneColour(problem, position, depth, result, lastDepthWritten);
                bRegisterText = bRegisterText || !result.text.empty();
            } else {
                if (depth > 7 && !bEstimated) {
                    EstimatePasses(problem, position, ladder);
                    bEstimated = true;
                }
                EnginePassAtDepth(problem, position, depth, fullDepth, depth == fullDepth, bAsk, status, bRegisterText,
                                  result);
            }
        }
    }
}

namespace {

struct TFromPositionRun {
    TFromPositionRun(TSolveRequest r, TChessProblem& p, TChessboard* shown) : request(r), problem(p), displayed(shown) {}
    TSolveRequest request;
    TChessProblem& problem;
    TChessboard* displayed; // the position shown at the start (UI thread's)
    WORD plies = 0;
    std::uint64_t elapsedMs = 0;
    TIncreasingDepthResult result;
    std::wstring threat;
    std::wstring lateText; // mates found only beyond the plies left
    bool bFromRegister = false;
};

// The solve decided by the global register: the moves by mate length, those
// within the plies left as solutions.
void TakeRegisterDecision(TFromPositionRun& run, TChessboard& position, const TRegisterPreAnalysis& decided)
{
    const int oddPlies = (run.problem.m_shPlies + 1) / 2 * 2 - 1;
    auto& result = run.result;
    result.solutions.bCheckDuplicates = true;
    for (const auto& [key, moves] : decided.byKey) {
        if (key == 0)
            continue;
        const std::wstring mateIn = L" >> #" + std::to_wstring((oddPlies - run.plies + 1 + key) / 2) + L" ";
        if (result.solutions.empty())
            run.lateText += mateIn + KeyMovesToText(position, moves, nullptr);
        if (!result.text.empty())
            result.text += key > run.plies ? mateIn : L" | ";
        std::vector<BYTE> kinds;
        for (const TMove& m : moves)
            kinds.push_back(GetMateKindAfterWhiteMove(position, m));
        result.text += KeyMovesToText(position, moves, &kinds);
        if (key <= run.plies)
            for (const TMove& m : moves)
                result.solutions.PushBackUnlessPresent(m);
    }
    result.bFound = !result.solutions.empty();
    run.bFromRegister = true;
}

std::wstring ResultCaption()
{
    return SelectTextByLanguage(L"Wynik poszukiwania mata", L"Result of analysis", L"Результат аналізу");
}

void ShowNoSolution(TFromPositionRun& run, bool bSecondPassOff)
{
    std::wstring late = run.lateText;
    if (bSecondPassOff)
        late += std::wstring(late.empty() ? L"" : L"; ") + SelectTextByLanguage(
            L" UWAGA: Przebieg bez heurystyk jest obecnie wyłączony (p. okno wyboru heurystyk)",
            L" NOTE: Pass without heuristics is currently switched off (see heuristics selection dialog box)",
            L" УВАГА: Прохід без евристик зараз вимкнено (див. вікно вибору евристик)");
    const std::wstring text =
        late.empty() ? SelectTextByLanguage(L"Nie znaleziono rozwiązań", L"No solution found", L"Розв'язків не знайдено")
                     : SelectTextByLanguage(L"Nie znaleziono rozwiązań (", L"No solution found (",
                                            L"Розв'язків не знайдено (") +
                           late + L")";
    PostToUiThread([text] { ShowMessageBox(MainWindowOrNull(), text, ResultCaption(), wxOK | wxICON_INFORMATION); });
}

void StoreSolvedSubproblem(TFromPositionRun& run, TChessboard& position)
{
    TChessProblem& Q = run.problem;
    if (run.bFromRegister || run.plies < 13 || Q.Run().m_schedulerState.State() == SCHEDULER_STOP || !AgreesWithRegisterKey(position))
        return;
    if (TChessboardRegister<bool>* solved = Q.GetSolvedSubproblemsRegister()) {
        const TMove* first = run.result.solutions.empty() ? nullptr : &run.result.solutions.front();
        try {
            solved->Insert(run.plies, position, run.result.solutions.empty() ? 0 : 1, first, true);
        } catch (...) {
            // A record that contradicts a stored one is not kept.
        }
    }
}

void ReportFromPositionToDisplayedProblem(TFromPositionRun& run, TChessboard& position, bool bSecondPassOff)
{
    TChessProblem& Q = run.problem;
    const std::int32_t number = Q.m_nNumber;
    auto& solutions = run.result.solutions;
    if (!solutions.empty() && Q.GetType() == 1 && !SolveShared().runStates.regressionTestActive) {
        TThreatMap threats;
        if (position.m_byPassMode > 2)
            position.m_byPassMode = 2;
        if (FindThreatsAfterKey(position, solutions.front(), threats)) {
            AppendThreatText(run.threat, threats, false);
            if (!run.threat.empty())
                run.threat = L"; " + run.threat;
        }
    }
    std::wstring base = solutions.empty() ? run.lateText : run.result.text;
    if (!solutions.empty() && base.empty()) {
        std::vector<BYTE> kinds;
        for (const TMove& key : solutions)
            kinds.push_back(GetMateKindAfterWhiteMove(position, key));
        base = KeyMovesToText(position, solutions, &kinds);
    }
    const std::wstring source = run.bFromRegister
                                    ? SelectTextByLanguage(L" (z rejestru)", L" (from register)", L" (з реєстру)")
                                    : FormatSolveTime(run.elapsedMs);
    SetStatusText(base + source + run.threat);
    MarkProblemPending(false, number);
    StoreSolvedSubproblem(run, position);
    RepaintMainWindow(false);
    if (solutions.empty()) {
        SolveShared().runStates.displayedProblemBusy = false;
        if (!IsStopOrReorderAsked(Q))
            ShowNoSolution(run, bSecondPassOff);
        return;
    }
    (void)AnimateMoveOnBoard(Q, run.displayed, solutions.front(), KeyMoveAnimationPauseMs(), run.request.generation);
    if (SolveShared().runStates.mainVariantPlayState == 1 && DisplayedProblem().currentProblem.load() == &Q) {
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        if (shown && MainVariantGoesOnFrom(*shown)) {
            Q.m_shStartPlies = Q.m_shPlies;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PostNextSolve(run.request);
        } else {
            SolveShared().runStates.mainVariantPlayState = 0;
            EndMainVariantPlay(Q);
        }
    }
}

void ReportFromPositionToOtherProblem(TFromPositionRun& run)
{
    TChessProblem& Q = run.problem;
    MarkProblemPending(false, Q.m_nNumber);
    const auto& solutions = run.result.solutions;
    TChessboard* shown = nullptr;
    if (!solutions.empty())
        RunOnUiThread([&] { shown = PlayOnShownPosition(Q, solutions.front()); });
    ReportSolveResult(Q, std::vector<TMove>(solutions.begin(), solutions.end()), shown);
}

// The keys the engine finds from the later position, listed as found so far
// while it runs. Their texts are written against that position, not against
// the problem's start; the problem's own list of keys comes back afterwards.
// One later-position solve runs at a time.
std::atomic<const TChessboard*> g_laterSolveRoot{nullptr};

void LaterKeysSoFarCallback(TChessProblem* problem)
{
    const TChessboard* root = g_laterSolveRoot.load();
    if (problem == nullptr || root == nullptr)
        return;
    for (const TMove& move : FoundKeyMoves(*problem))
        FoundSoFarCallback(move, MarkedMoveText(*root, move).c_str(), problem->m_nNumber);
}

class TLaterKeysListing {
public:
    TLaterKeysListing(TChessProblem& problem, const TChessboard& position) : m_problem(problem), m_root(position)
    {
        m_saved = FoundKeyMoves(problem);
        ClearFoundKeyMoves(problem);
        g_laterSolveRoot.store(&m_root);
    }
    ~TLaterKeysListing()
    {
        g_laterSolveRoot.store(nullptr);
        ReplaceFoundKeyMoves(m_problem, m_saved);
    }
    TLaterKeysListing(const TLaterKeysListing&) = delete;
    TLaterKeysListing& operator=(const TLaterKeysListing&) = delete;

private:
    TChessProblem& m_problem;
    const TChessboard m_root;
    std::vector<TMove> m_saved;
};

// What a solve from the later position asks of its record: the keys it finds
// listed against that position, the heuristics request, the mirror pass of a
// regression run, and White's moves there for the progress figures (the
// passes are not known before the first long depth counts them).
TSolveRunRequest LaterPositionRequest(const TChessboard& position)
{
    TMove legal[kMaxMoves] = {};
    return {.callbacks = {.solutionsSoFar = &LaterKeysSoFarCallback, .askHeuristics = &AskHeuristicsDuringSolve},
            .bMirrorPass = SolveShared().runStates.IsMirrorPassRunning(),
            .bLaterPosition = true,
            .progressMoves = GenerateLegalWhiteMoves(position, legal),
            .progressPasses = 0x8000};
}

// The engine's part of the run on the private copy of the position, on a
// record of its own.
void RunSolve(TFromPositionRun& run, TChessboard& position)
{
    TChessProblem& Q = run.problem;
    TSearchContext& X = *position.m_pSearchContext;
    const TDrivenSolveRun record(Q, LaterPositionRequest(position), X);
    X.ResetSearchFields();
    X.m_choiceState.ResetRelaxationStep();
    // A new run asks for its heuristics again, and uses the exact mode of the
    // settings and the problem as a solve from the start does.
    ForgetSolveRunHeuristics();
    SetExactModeFlag(Q);
    const TChessboard* start = Q.GetStartPosition();
    if (TAggregatedTemporaryChessboardRegister* reg = Q.GetTemporaryRegister())
        reg->ResizeBuckets(RegisterBucketsForPlies(start ? start->m_shPliesAtStart : run.plies), true);
    Q.m_bySchedulerLevels =
        static_cast<BYTE>(std::max<std::int16_t>(0, ClampLevelsToDepth(position, Settings().schedulerLevels)));
    DecideGlobalRegisterPermission(position, run.plies);
    // The heuristics of the problem's last solve, when the start position is still the same.
    const bool bPreset = RestoreSolvedRootSettings(Q, position);
    FoundSoFarCallback(TMove{}, nullptr, Q.m_nNumber);
    InstallShellProgressCallback();
    std::int16_t registerPlies = 0;
    if (TAggregatedTemporaryChessboardRegister* reg = Q.GetTemporaryRegister())
        registerPlies = reg->FindShortestMatePlies(run.plies, position, position.m_dwSpecialHeuristics,
                                                   position.m_dwHeurParams);
    position.m_byPassMode = 1;
    position.ValidatePosition(false);
    X.m_pRootBoard = &position;
    const std::vector<WORD> ladder = BuildDepthLadder(position, run.plies, registerPlies,
                                                      bPreset ? THeuristicsSetting::Preset : THeuristicsSetting::Chosen);
    const WORD status = position.m_wStatus;
    if (run.plies >= 3) {
        if (TGlobalRegister* reg = GetGlobalRegisterGated(position)) {
            MarkGlobalRegisterUsed(reg, false);
            const TRegisterPreAnalysis decided = PreAnalyseByGlobalRegister(position);
            if (decided.bDecided) {
                TakeRegisterDecision(run, position, decided);
                return;
            }
        }
    }

    BusyIndicator(1);
    ResetProblemClock(run.request.solveId, &Q);
    SetProblemClockRunning(run.request.solveId, true);
    const bool bAsk = AskHeuristicsAtStart.load();
    const std::uint64_t dialogMsBefore = SolveShared().heuristicsDialogPausedMs.load();
    const auto began = std::chrono::steady_clock::now();
    try {
        const TLaterKeysListing listing(Q, position);
        SolveByIncreasingDepth(Q, position, ladder, bAsk, status, run.result);
    } catch (...) {
        ForgetProblemClock(run.request.solveId);
        BusyIndicator(0);
        throw;
    }
    ForgetProblemClock(run.request.solveId);
    BusyIndicator(0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    run.elapsedMs = LaterSolveElapsedMs(static_cast<std::uint64_t>(ms.count()),
                                        SolveShared().heuristicsDialogPausedMs.load() - dialogMsBefore);
    // The position gets its plies back for the report.
    position.m_shPliesLeft = run.plies;
    position.m_shPliesAtStart = static_cast<WORD>((Q.m_shPlies + 1) / 2 * 2 - 1);
}

} // namespace

void SolveFromPositionThread(TSolveRequest request, TChessboard* displayed)
{
    TChessProblem& Q = *request.problem;
    const std::int32_t number = Q.m_nNumber;
    const TSolveThreadProblem solving(&Q);
    SolveShared().runStates.displayedProblemBusy = true;
    while (SolveShared().defenceSearches.load() != 0 || SolveShared().boardAnimationCounter.load() != 0)
        std::this_thread::yield();
    const TRunningSolveCount running(SolveShared().fromPositionSolves);
    while (SolveShared().runStates.paintInProgress.load() != 0)
        std::this_thread::yield();
    TFromPositionRun run(request, Q, displayed);
    try {
        std::unique_ptr<TDetachedPosition> work;
        RunOnUiThread([&] { work = std::make_unique<TDetachedPosition>(*displayed); });
        TChessboard& position = work->Position();
        run.plies = position.m_shPliesLeft;
        Q.m_shStartPlies = run.plies;
        SolveShared().runStates.peekedThreadIndex = -1;
        RunSolve(run, position);
        const bool bSecondPassOff = work->Context().m_bAllowSecondPass == 0;
        if (SolveShared().solveGeneration.load() != request.generation)
            MarkProblemPending(false, number);
        else if (Q.Run().m_bSolveCancelled != 0)
            ReportCancelledSolve(Q);
        else if (DisplayedProblem().currentProblem.load() == &Q)
            ReportFromPositionToDisplayedProblem(run, position, bSecondPassOff);
        else
            ReportFromPositionToOtherProblem(run);
    } catch (...) {
        const std::wstring error = SolveErrorText();
        if (SolveShared().solveGeneration.load() == request.generation)
            ReportSolveThreadError(Q, error);
        else
            MarkProblemPending(false, number);
        SolveShared().runStates.displayedProblemBusy = false;
    }
    Q.m_shStartPlies = Q.m_shPlies;
}
