#include "app/defence_search_thread.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "problems/swapped_register.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/main_window_owner.h"
#include "app/main_window_state.h"
#include "app/move_animation.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/solve_reports.h"
#include "app/solve_request.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "engine/shell/analysis.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "engine/shell/solve.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"

using enum TSearchResult;

namespace {

constexpr TSearchResult kUndecided = SEARCH_UNDECIDED;
constexpr WORD kNoPrecalcAnswer = kNoPrecalcDefenceAnswer;

// A refutation the engine reports joins the problem's refutations found so far,
// with the text the engine wrote against the node it was found at.
void RefutationsSoFarCallback(TChessProblem* problem, const TMove& reply, const char* text)
{
    if (problem != nullptr && text != nullptr)
        FoundSoFarCallback(reply, text, problem->m_nNumber);
}

// The refutations found so far start empty, and the problem's start plies
// are put back on every way out, unless the next solve took them over.
class TDefenceRunScope {
public:
    TDefenceRunScope(TChessProblem& problem, const bool& bHandedOn) : m_problem(problem), m_bHandedOn(bHandedOn)
    {
        FoundSoFarCallback(TMove{}, nullptr, problem.m_nNumber);
    }
    ~TDefenceRunScope()
    {
        if (!m_bHandedOn)
            m_problem.ResetStartPlies();
    }
    TDefenceRunScope(const TDefenceRunScope&) = delete;
    TDefenceRunScope& operator=(const TDefenceRunScope&) = delete;

private:
    TChessProblem& m_problem;
    const bool& m_bHandedOn;
};

// What the analysis asks of its record: the refutations it finds reported as
// found so far (no key moves), the heuristics request of the solve it may run
// on a copy, the mirror pass of a regression run, and its mode.
TSolveRunRequest DefenceAnalysisRequest(bool bQuick, const TChessboard& position)
{
    return {.callbacks = {.refutationsSoFar = &RefutationsSoFarCallback, .askHeuristics = &AskHeuristicsDuringSolve},
            .bMirrorPass = SolveShared().regression.IsMirrorPassRunning(),
            .bDefenceAnalysis = true,
            .bFirstRefutationOnly = bQuick,
            .defencePlies = static_cast<std::int16_t>(position.m_shPliesLeft)};
}

// What the shortcuts and the search decided.
struct TDefenceRun : TDefenceShortcuts {
    TDefenceRun(TSolveRequest r, TChessProblem& p, TChessboard* shown, bool quick)
        : request(r), problem(p), displayed(shown), bQuick(quick)
    {
    }
    TSolveRequest request;
    TChessProblem& problem;
    TChessboard* displayed;
    bool bQuick = true;
    bool bFromRegister = false;
    bool bStopped = false;
    // The search ended without a verdict (a reply left unsearched, or given up for a stop): nothing is reported as found.
    bool bIncomplete = false;
    // The next solve of the main variant was posted: the start plies and the busy flag are its own.
    bool bHandedOn = false;
    // The analysed position repeats an earlier one within the stipulation: nothing is searched.
    bool bRepetition = false;
    // No plies are left to the analysed position: the analysis ends at once, reporting nothing.
    bool bNoPliesLeft = false;
    std::size_t split = 255;
    std::vector<TMove> report;
};

// An information box of the analysis, shown on the window's thread: the analysis goes on
// once the user has closed it.
void ShowAnalysisBox(const std::wstring& text)
{
    try {
        RunOnUiThread([&] { ShowInformationBox(MainWindowOrNull(), text); });
    } catch (const std::future_error&) {
        // The window's thread has gone: nobody is left to read it.
    }
}

// The callbacks of the choice of a defence to show: the note on an empty
// temporary register. The choice raises no pending mark of its own: the
// thread holds the problem pending until it ends, since a mark lowered between
// its searches let a second start search the same problem beside this thread.
TDefenceChoiceCallbacks DefenceChoiceCalls()
{
    return {.noRegisterData = [] {
                ShowAnalysisBox(
                    L"No data in temporary register.\n\nDefence by black that will be presented may be incorrect.");
            }};
}

// The main line's defence, with the collected defences taken as the register list.
void TakeMainLineDefence(TDefenceRun& run, TChessboard& position)
{
    TMainLineDefences chosen;
    if (!ChooseMainLineDefence(run.problem, position, run.r, chosen))
        return;
    run.registerList = std::move(chosen.defences);
    run.split = chosen.notAnsweredByThreat;
}

std::wstring MovesText(const TChessboard& position, const std::vector<TMove>& moves)
{
    std::wstring text;
    for (const TMove& m : moves)
        text += (text.empty() ? L"" : L", ") + CStrToWide(MoveTextFrom(position, m).c_str());
    return text;
}

std::wstring ReportText(const TDefenceRun& run, const TChessboard& position)
{
    const bool bMate = run.g != kNoPrecalcAnswer ? (run.g != 0 && run.g <= position.m_shPliesLeft) : run.r != SEARCH_NO_MATE;
    std::wstring head;
    bool bRegisterMark = true;
    if (run.bConfirmed && run.bOnlyFast) {
        head = SelectTextByLanguage(L"Jedyna odpowiedź, po której nie ma szybkiego mata: ",
                                    L"The only reply that prevents fast mate: ",
                                    L"Єдина відповідь, що запобігає швидкому мату: ");
        bRegisterMark = false;
    } else if (run.bConfirmed && run.bRegisterMate) {
        head = SelectTextByLanguage(L"Jedyna odpowiedź (nie stanowi obrony przed matem) : ",
                                    L"The only reply (not a defence against mate) : ",
                                    L"Єдина відповідь (не є захистом від мату) : ");
    } else if (run.bConfirmed) {
        head = SelectTextByLanguage(L"Jedyna odpowiedź: ", L"The only reply: ", L"Єдина відповідь: ");
        bRegisterMark = false;
    } else if (bMate && run.bOnly && run.bOnlyFast) {
        head = SelectTextByLanguage(L"Jedyna odpowiedź, po której nie ma szybkiego mata (nie stanowi obrony przed matem) : ",
                                    L"The only reply that prevents fast mate (not a defence against mate) : ",
                                    L"Єдина відповідь, що запобігає швидкому мату (не є захистом від мату) : ");
    } else if (bMate && run.bOnly) {
        head = SelectTextByLanguage(L"Jedyna odpowiedź (nie stanowi obrony przed matem) : ",
                                    L"The only reply (not a defence against mate) : ",
                                    L"Єдина відповідь (не є захистом від мату) : ");
    } else if (bMate) {
        head = SelectTextByLanguage(L"Nie znaleziono obrony przed matem. Na najlepszą grę wygląda: ",
                                    L"Not found any defence against mate. The best looks: ",
                                    L"Не знайдено захисту від мату. Найкращим виглядає: ");
    } else {
        head = SelectTextByLanguage(L"Mat w zadanej liczbie posunięć został obalony za pomocą: ",
                                    L"Mate in the requested stipulation was refuted with: ",
                                    L"Мат у заданій кількості ходів спростовано ходом: ");
    }
    std::wstring text = head + MovesText(position, run.report);
    if (run.bStopped)
        text += SelectTextByLanguage(L" (analiza zatrzymana przez użytkownika)", L" (stopped by user)",
                                     L" (аналіз зупинено користувачем)");
    if (bRegisterMark && run.bFromRegister)
        text += SelectTextByLanguage(L" (z rejestru)", L" (from register)", L" (з реєстру)");
    const auto& equivalent = run.g == kNoPrecalcAnswer ? run.registerList : run.precalcList;
    if (equivalent.size() > 1) {
        text += SelectTextByLanguage(L"\nRównorzędne posunięcia: ", L"\nEquivalent moves: ", L"\nРівноцінні ходи: ");
        for (std::size_t i = 1; i < equivalent.size(); ++i) {
            if (i > 1)
                text += (run.g == kNoPrecalcAnswer && i == run.split) ? L" | " : L", ";
            text += CStrToWide(equivalent[i].text.c_str());
        }
    }
    return text;
}

// The record of solved sub-problems stores a defence with a no-mate flag:
// 0 when White mates all the same, 1 when the defence holds.
constexpr BYTE kSolvedDefenceMated = 0;

// The record of solved sub-problems may know the position from an earlier analysis.
void LookUpSolvedDefence(TDefenceRun& run, TChessboard& position)
{
    TChessProblem& Q = run.problem;
    TChessboardRegister<bool>* solved = Q.GetSolvedSubproblemsRegister();
    if (solved == nullptr || (position.m_pParent != nullptr && !AgreesWithRegisterKey(position)))
        return;
    TMove defence{};
    const BYTE known = solved->FindDefence(position.m_shPliesLeft, position, &defence);
    if (known == REGISTER_UNDECIDED)
        return;
    run.bFromRegister = true;
    run.r = known == kSolvedDefenceMated ? SEARCH_MATE : SEARCH_NO_MATE;
    Q.SetMoveMark(defence, false);
    if (!run.registerList.empty())
        Q.SetMoveMark(run.registerList.front().move, false);
}

// A long analysis is kept for the next time the position is asked about; one
// without a verdict (given up for a stop, also one lifted since) is not.
void StoreSolvedDefence(const TDefenceRun& run, TChessboard& position, const TMove& defence)
{
    TChessProblem& Q = run.problem;
    TChessboardRegister<bool>* solved = Q.GetSolvedSubproblemsRegister();
    if (solved == nullptr || run.bFromRegister || run.bIncomplete || Q.Run().m_schedulerState.State() == SCHEDULER_STOP ||
        position.m_shPliesLeft < 13 || (position.m_pParent != nullptr && !AgreesWithRegisterKey(position)))
        return;
    try {
        solved->InsertDefence(position.m_shPliesLeft, position, run.r == SEARCH_NO_MATE ? 1 : kSolvedDefenceMated, &defence, true);
    } catch (const std::exception&) {
        // A record that contradicts a stored one is not kept; the analysis stands.
    }
}

// The moves to report: the precalculated data's best, the only reply, or the marked moves.
void CollectReport(TDefenceRun& run, TChessboard& position)
{
    if (run.g != kNoPrecalcAnswer) {
        if (!run.precalcList.empty())
            run.report.push_back(run.precalcList.front().move);
        return;
    }
    if (run.bConfirmed) {
        run.report.push_back(run.onlyMove);
        return;
    }
    TakeMainLineDefence(run, position);
    TChessProblem& Q = run.problem;
    const auto& marked = Q.GetMarkedMoves();
    // Not after a stop: the stop cuts the elimination's deeper searches short (a cut search is no
    // mate), and the reply left would be reported as a refutation found, a move never shown to refute.
    if (!run.bStopped && (marked.empty() || (marked.size() == 1 && marked.front().IsNull())))
        MarkDefenceByElimination(Q, position, DefenceChoiceCalls());
    // Black without a move (mated) has no defence to record: the position is kept nowhere.
    if (!Q.GetMarkedMoves().empty())
        StoreSolvedDefence(run, position, Q.GetMarkedMoves().front());
    run.report = Q.GetMarkedMoves();
}

std::wstring RepetitionBoxText()
{
    return SelectTextByLanguage(
        L"Program wykrył powtórzenie pozycji\nZe względów optymalizacyjnych każde powtórzenie pozycji jest traktowane "
        L"jako zapobiegające matowi i dlatego program w takim przypadku kończy analizę.",
        L"Program detected position repetition\nFor optimization reasons every postion repetition is treated as "
        L"preventing mate and, thus, program terminates analysis in such case.",
        L"Програма виявила повторення позиції\nЗ міркувань оптимізації кожне повторення позиції вважається таким, що "
        L"запобігає мату, тому в такому разі програма завершує аналіз.");
}

// The thread's work on the private copy, up to the end of the search.
void RunDefenceSearch(TDefenceRun& run, TChessboard& position)
{
    TChessProblem& Q = run.problem;
    const TChessboard* start = Q.GetStartPosition();
    const DWORD buckets = RegisterBucketsForPlies(start ? start->m_shPliesAtStart : position.m_shPliesAtStart);
    Q.GetTemporaryRegister()->ResizeBuckets(buckets, true);
    // No count of the copy's context is reset: it took the board's, whose relaxation and no-store counts no solve raises (each works on a context of its own), so they are 0.
    if (position.m_byPassMode == 0)
        position.m_byPassMode = 1;
    TakeDefenceShortcuts(position, run.bQuick, run);
    // The analysis searches on an empty register of its own, sized like the problem's.
    const TSwappedTemporaryRegister analysisRegister(Q, buckets);
    // The search on a record of its own; the analysis's mode ends with this function.
    const TDrivenSolveRun record(Q, DefenceAnalysisRequest(run.bQuick, position), *position.m_pSearchContext);
    Q.m_shStartPlies = position.m_shPliesLeft;
    // A new analysis asks again and counts its own dialog time, as a new whole solve does.
    ForgetSolveRunHeuristics();
    SolveShared().heuristicsDialogPauses.Restart();
    SolveShared().peekedThread.PeekAll();
    SetExactModeFlag(Q, run.request.options);
    Q.m_bySchedulerLevels = static_cast<BYTE>(
        std::max<std::int16_t>(0, ClampLevelsToDepth(position, run.request.options.schedulerLevels)));
    if (position.m_shPliesLeft == 0) {
        run.bNoPliesLeft = true;
        return;
    }
    position.m_byPassMode = 1;
    position.ValidatePosition(true);
    // Repetitions are looked for within the stipulation: the start plies are the analysed position's own by now, above no ancestor.
    if (run.g == kNoPrecalcAnswer && WalkToEarlierEqualPosition(position, Q.m_shPlies) != 0) {
        run.bRepetition = true;
        run.report.clear();
        run.bStopped = true;
        return;
    }
    InstallShellProgressCallback();
    Q.ClearMarkedMoves();
    if (!run.bConfirmed && run.r != kUndecided && !run.registerList.empty())
        Q.SetMoveMark(run.registerList.front().move, false);
    else if (!run.bConfirmed && run.r == kUndecided && run.g == kNoPrecalcAnswer && run.request.bAnswerFromRecord)
        LookUpSolvedDefence(run, position);
    BusyIndicator(TBusyEvent::JobStarts);
    ResetProblemClock(run.request.solveId, &Q);
    SetProblemClockRunning(run.request.solveId, true);
    struct TClockStop {
        std::uint64_t id;
        ~TClockStop()
        {
            ForgetProblemClock(id);
            BusyIndicator(TBusyEvent::JobEnds);
        }
    } clockStop{run.request.solveId};
    if (run.r == kUndecided && !run.bConfirmed && run.g == kNoPrecalcAnswer)
        run.r = SearchDefenceWithRelaxation(run.problem, position, {});
    if (!IsDecidedResult(run.r) && !run.bConfirmed && run.g == kNoPrecalcAnswer) {
        // An open answer counts as refuted, but one without a verdict (a reply left unsearched) is none: reported incomplete, stored nowhere.
        run.bIncomplete = IsInterruptedResult(run.r) || run.r == kUndecided;
        run.r = SEARCH_NO_MATE;
    }
}

// The search gave no verdict and no stop explains it: the analysis says it is
// incomplete, plays nothing and records nothing.
void ReportIncompleteAnalysis(const TDefenceRun& run)
{
    if (DisplayedProblem().currentProblem.load() != &run.problem)
        return;
    SolveShared().mainVariantPlay.End();
    SetStatusText(SelectTextByLanguage(L"Analiza niepełna: nie każda odpowiedź została zbadana do końca",
                                       L"Analysis incomplete: not every reply was searched to its end",
                                       L"Аналіз неповний: не кожну відповідь досліджено до кінця"));
    InvalidateProgressPanel();
}

// The position shown after the defence repeats one of its ancestors within the analysis.
bool RepeatsAnEarlierPosition(const TChessProblem& problem)
{
    bool bRepeats = false;
    try {
        RunOnUiThread([&] {
            const TChessboard* shown = DisplayedProblem().displayedPosition.load();
            // Within the stipulation, as before the search: the start plies are still the analysed position's.
            bRepeats = DisplayedProblem().currentProblem.load() == &problem && shown != nullptr &&
                       WalkToEarlierEqualPosition(*shown, problem.m_shPlies) != 0;
        });
    } catch (const std::future_error&) {
    }
    return bRepeats;
}

// A stop of the user: with nothing found the analysis just ends; with
// refutations found they are reported as such. False when nothing is to be reported.
bool NoteUserStop(TDefenceRun& run)
{
    TChessProblem& Q = run.problem;
    if (!IsDefenceAnalysisStopAsked(Q))
        return !run.bStopped;
    const bool bNothingFound = FoundSoFarText(Q.m_nNumber).empty();
    if (bNothingFound) {
        Q.Run().m_schedulerState.SetNormal();
        if (!run.bStopped)
            SetStatusText(SelectTextByLanguage(L"Analiza przerwana przez użytkownika", L"Analysis stopped by user",
                                               L"Аналіз зупинено користувачем"));
        InvalidateProgressPanel();
        run.report.clear();
    }
    const bool bEndedEarly = run.bStopped;
    run.bStopped = true;
    return !bNothingFound && !bEndedEarly;
}

// After the defence played on the board: a repetition ends the line, the
// show-whole-main-variant mode goes on with White's next solve.
void ContinueAfterDefence(TDefenceRun& run)
{
    TChessProblem& problem = run.problem;
    if (RepeatsAnEarlierPosition(problem)) {
        SetStatusText(SelectTextByLanguage(L"Powtórzenie pozycji", L"Position repetition", L"Повторення позиції"));
        InvalidateProgressPanel();
        ShowAnalysisBox(L"Program detected position repetition.\nFor performance reasons every position repetition is "
                        L"assumed to prevent possibility of mate within the required stipulation and program stops "
                        L"analysis in such case.");
        return;
    }
    if (!SolveShared().mainVariantPlay.IsRunning() || DisplayedProblem().currentProblem.load() != &problem)
        return;
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    // While plies are left, also where the defence left White no move: White's solve tells there is no mate.
    if (shown && shown->m_shPliesLeft != 0) {
        RepaintMainWindow(false);
        // Given back before the next solve is posted, not left to it: cleared later they could clear the new solve's, left set they stay set when it does not start.
        problem.ResetStartPlies();
        SolveShared().displayedProblemBusy.Lower();
        MarkProblemPending(false, problem.m_nNumber);
        run.bHandedOn = true;
        PostNextSolve(run.request);
    } else {
        SolveShared().mainVariantPlay.End();
    }
}

// The defence found: in the status text and on the board of the displayed
// problem, or on the shown position of a problem the user has left.
void ReportDefence(TDefenceRun& run, TChessboard& position)
{
    TChessProblem& Q = run.problem;
    CollectReport(run, position);
    const bool bMove = !run.report.empty() && !(run.report.size() == 1 && run.report.front().IsNull());
    const bool bCurrent = DisplayedProblem().currentProblem.load() == &Q;
    if (bMove && bCurrent) {
        SetStatusText(ReportText(run, position));
        InvalidateProgressPanel();
        (void)AnimateMoveOnBoard(Q, run.displayed, run.report.front(), KeyMoveAnimationPauseMs(), run.request.generation,
                                 &SolveShared().displayedProblemBusy);
        ContinueAfterDefence(run);
    } else if (bMove) {
        RunOnUiThread([&] { (void)PlayOnShownPosition(Q, run.report.front()); });
    } else if (bCurrent) {
        SolveShared().mainVariantPlay.End();
        ShowAnalysisBox(
            SelectTextByLanguage(L"Nie znaleziono żadnego ruchu", L"No valid move found", L"Не знайдено жодного ходу"));
    }
}

} // namespace


void DefenceSearchThread(TSolveRequest request, TChessboard* displayed, bool bQuick)
{
    TChessProblem& Q = *request.problem;
    const std::int32_t number = Q.m_nNumber;
    const TDisplayedPositionLease lease(SolveShared(), TLaterSolveKind::DefenceSearch);
    TDefenceRun run(request, Q, displayed, bQuick);
    try {
        std::unique_ptr<TDetachedPosition> work;
        RunOnUiThread([&] { work = std::make_unique<TDetachedPosition>(*displayed); });
        TChessboard& position = work->Position();
        const TDefenceRunScope scope(Q, run.bHandedOn);
        RunDefenceSearch(run, position);
        if (run.bRepetition) {
            RepaintMainWindow(false);
            ShowAnalysisBox(RepetitionBoxText());
        }
        if (!run.bNoPliesLeft && SolveShared().generation.IsCurrent(request.generation)) {
            if (NoteUserStop(run)) {
                if (run.bIncomplete && !run.bStopped)
                    ReportIncompleteAnalysis(run);
                else
                    ReportDefence(run, position);
            }
        }
    } catch (...) {
        const std::wstring error = SolveErrorText();
        if (SolveShared().generation.IsCurrent(request.generation))
            ReportSolveThreadError(Q, error);
        else
            MarkProblemPending(false, number);
    }
    if (!run.bHandedOn) {
        Q.ResetStartPlies();
        SolveShared().displayedProblemBusy.Lower();
        // Held from the start to here, past the report and the played defence (see DefenceChoiceCalls).
        MarkProblemPending(false, number);
    }
    RepaintMainWindow(false);
}
