#include "app/solve_from_position.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/move_animation.h"
#include "app/position_utilities.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "engine/shell/analysis.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "engine/shell/solve.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "problems/variants.h"
#include "registers/temporary/solved_register.h"
#include "platform/program_settings.h"

using engine_settings::AskHeuristicsAtStart;

// A key the temporary register knows: its text, "+" when it checks and Black escapes, "x" and the
// mate's grade when Black cannot; a double check is marked as any check.
std::wstring RegisterKeyText(const TChessboard& position, const TMove& move)
{
    const std::wstring text = NarrowToWide(MoveTextFrom(position, move));
    // Played on a copy with the board's own make-move, which touches no search context.
    TChessboard after = position;
    after.m_pParent = &position;
    TMove made = move;
    if (!IsMoveMade(MakePlainWhiteMove(after, made)) || after.GetCheckState() == 0)
        return text;
    if (after.CanBlackEscapeCheck())
        return text + L"+";
    return text + L"x" + GetMateQualityText(GetMateKindAfterWhiteMove(position, move));
}

namespace {

// The time a later-position solve reports, counted as the whole problem's
// solve counts it: the user's pauses are part of it, the time the heuristics
// dialog kept the solve waiting for an answer is not.
std::uint64_t LaterSolveElapsedMs(std::uint64_t wallMs, std::uint64_t dialogMs)
{
    return wallMs > dialogMs ? wallMs - dialogMs : 0;
}

std::wstring MoveWithMark(const TChessboard& position, const TMove& move)
{
    const std::vector<BYTE> kinds{GetMateKindAfterWhiteMove(position, move)};
    return KeyMovesToText(position, {move}, &kinds);
}

std::wstring OrLessText(int moves)
{
    return SelectTextByLanguage(L" (#", L" (#", L" (#") + std::to_wstring(moves) +
           SelectTextByLanguage(L" lub mniej) ", L" or less) ", L" або менше) ");
}

// The texts the solve by increasing depth shows, and its keys listed as found so far.
TIncreasingDepthCallbacks IncreasingDepthTexts(const TChessProblem& problem)
{
    const std::int32_t number = problem.m_nNumber;
    return {.keyText = &MoveWithMark,
            .registerKeyText = &RegisterKeyText,
            .orLessText = &OrLessText,
            .keyFoundSoFar = [number](const TChessboard& root, const TMove& key) {
                FoundSoFarCallback(key, MoveTextFrom(root, key).c_str(), number);
            }};
}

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
    bool bPendingHeld = false; // the problem's pending mark is lowered as the thread ends
};

// The solve decided by the global register: the moves by mate length, those
// within the plies left as solutions.
void TakeRegisterDecision(TFromPositionRun& run, TChessboard& position, const std::map<WORD, std::vector<TMove>>& byKey)
{
    const int oddPlies = (run.problem.m_shPlies + 1) / 2 * 2 - 1;
    auto& result = run.result;
    result.solutions.bCheckDuplicates = true;
    for (const auto& [key, moves] : byKey) {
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
    // The thread ends only once the user has closed the box, as the solve of the whole problem does.
    ShowResultBoxAndWait(text, ResultCaption());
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
    if (!solutions.empty() && Q.GetType() == 1) {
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
    // The pending mark stays up past the store, the box and the key played, to the thread's end: lowered
    // here, a start meanwhile ran a second solve of the problem beside this thread, whose end then gave
    // the problem back its stipulation's root plies in the middle of that solve.
    run.bPendingHeld = true;
    StoreSolvedSubproblem(run, position);
    RepaintMainWindow(false);
    if (solutions.empty()) {
        SolveShared().displayedProblemBusy.Lower();
        // "No solution found" after any solve without one would also follow a stop or a reorder, which cut the search short: no box then.
        if (!IsStopOrReorderAsked(Q))
            ShowNoSolution(run, bSecondPassOff);
        return;
    }
    (void)AnimateKeyMoveOnBoard(Q, run.displayed, solutions.front(), KeyMoveAnimationPauseMs(),
                                run.request.generation, &SolveShared().displayedProblemBusy);
    if (SolveShared().mainVariantPlay.IsRunning() && DisplayedProblem().currentProblem.load() == &Q) {
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        if (shown && shown->m_shPliesLeft != 0) {
            Q.m_shStartPlies = Q.m_shPlies;
            // A pause the user sees between the key and the defence that follows it, not a wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Given back before the next solve is posted, which a problem still pending would refuse.
            run.bPendingHeld = false;
            MarkProblemPending(false, number);
            PostNextSolve(run.request);
        } else {
            SolveShared().mainVariantPlay.End();
            RepaintMainWindow(false);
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

void LaterKeysSoFarCallback(TChessProblem* problem, TSolutionsNotice notice)
{
    if (problem != nullptr && notice == TSolutionsNotice::WithoutText) {
        FoundSoFarCallback(TMove{}, nullptr, problem->m_nNumber);
        return;
    }
    const TChessboard* root = g_laterSolveRoot.load();
    if (problem == nullptr || root == nullptr)
        return;
    for (const TMove& move : FoundKeyMoves(*problem))
        FoundSoFarCallback(move, MoveTextFrom(*root, move).c_str(), problem->m_nNumber);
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
            .bMirrorPass = SolveShared().regression.IsMirrorPassRunning(),
            .bLaterPosition = true,
            .progressMoves = GenerateLegalWhiteMoves(position, legal),
            .progressPasses = 0x8000};
}

// The engine's part of the run on the private copy of the position, on a
// record of its own.
void RunSolve(TFromPositionRun& run, TChessboard& position)
{
    TChessProblem& Q = run.problem;
    const TDrivenSolveRun record(Q, LaterPositionRequest(position), *position.m_pSearchContext);
    // A new run asks for its heuristics again, counts its own dialog time and uses the exact mode of
    // the settings and the problem, as a solve from the start does.
    ForgetSolveRunHeuristics();
    SolveShared().heuristicsDialogPauses.Restart();
    SetExactModeFlag(Q, run.request.options);
    FoundSoFarCallback(TMove{}, nullptr, Q.m_nNumber);
    InstallShellProgressCallback();
    const TLaterSolvePlan plan =
        StartLaterPositionSolve(Q, position, {.plies = run.plies, .schedulerLevels = run.request.options.schedulerLevels});
    if (plan.bDecidedByRegister) {
        TakeRegisterDecision(run, position, plan.registerKeys);
        return;
    }

    BusyIndicator(TBusyEvent::JobStarts);
    ResetProblemClock(run.request.solveId, &Q);
    SetProblemClockRunning(run.request.solveId, true);
    const bool bAsk = AskHeuristicsAtStart.load();
    const auto began = std::chrono::steady_clock::now();
    try {
        const TLaterKeysListing listing(Q, position);
        SolveByIncreasingDepth(Q, position,
                               {.ladder = plan.ladder, .bAskHeuristics = bAsk, .status = plan.status,
                                .callbacks = IncreasingDepthTexts(Q)},
                               run.result);
    } catch (...) {
        ForgetProblemClock(run.request.solveId);
        BusyIndicator(TBusyEvent::JobEnds);
        throw;
    }
    ForgetProblemClock(run.request.solveId);
    BusyIndicator(TBusyEvent::JobEnds);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    run.elapsedMs = LaterSolveElapsedMs(static_cast<std::uint64_t>(ms.count()),
                                        SolveShared().heuristicsDialogPauses.TotalMs());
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
    const TDisplayedPositionLease lease(SolveShared(), TLaterSolveKind::FromPosition);
    TFromPositionRun run(request, Q, displayed);
    try {
        std::unique_ptr<TDetachedPosition> work;
        RunOnUiThread([&] { work = std::make_unique<TDetachedPosition>(*displayed); });
        TChessboard& position = work->Position();
        run.plies = position.m_shPliesLeft;
        // The search counts from the plies left (the scheduler levels are bounded by them before the first depth);
        // the copy takes them, and the displayed position keeps its own, from which the moves made are counted.
        position.m_shPliesAtStart = position.m_shPliesLeft;
        Q.m_shStartPlies = run.plies;
        SolveShared().peekedThread.PeekAll();
        RunSolve(run, position);
        const bool bSecondPassOff = work->Context().m_solveFlags.AllowSecondPass() == 0;
        if (!SolveShared().generation.IsCurrent(request.generation))
            LeaveAbandonedSolve(number);
        else if (Q.Run().m_userCommands.IsSolveCancelled())
            ReportCancelledSolve(Q);
        else if (DisplayedProblem().currentProblem.load() == &Q)
            ReportFromPositionToDisplayedProblem(run, position, bSecondPassOff);
        else
            ReportFromPositionToOtherProblem(run);
    } catch (...) {
        const std::wstring error = SolveErrorText();
        if (SolveShared().generation.IsCurrent(request.generation))
            ReportSolveThreadError(Q, error);
        else
            MarkProblemPending(false, number);
        run.bPendingHeld = false;
        SolveShared().displayedProblemBusy.Lower();
    }
    Q.m_shStartPlies = Q.m_shPlies;
    if (run.bPendingHeld)
        MarkProblemPending(false, number);
}
