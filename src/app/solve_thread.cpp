#include "app/solve_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/main_window_owner.h"
#include "app/main_window_state.h"
#include "app/move_animation.h"
#include "app/moves_made.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "engine/shell/analysis.h"
#include "app/ui_dispatch.h"
#include "board/chessboard.h"
#include "engine/shell/solve.h"
#include "engine/shell/progress.h"
#include "engine/shell/positions.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// After a whole-problem solve of a regression run that its time limit
// stopped (bHit), reported to its problem still displayed: "Solving time limit
// hit: <limit> seconds" goes to the log, below the solve's result line.
// Nothing outside a run or without a limit.
void NoteSolvingTimeLimit(bool bHit)
{
    const std::uint32_t limit = SolveTimeLimitSeconds.load();
    if (!bHit || !SolveShared().regression.IsActive() || limit == kNoTimeLimit)
        return;
    // A line that cannot be written costs only this note.
    (void)AppendToRegressionTestLog("Solving time limit hit: " + std::to_string(limit) + " seconds\n");
}

std::wstring MateSearchResultCaption()
{
    return SelectTextByLanguage(L"Wynik poszukiwania mata", L"Mate search result", L"Результат пошуку мату");
}

// "; threat: ..." of the first key of a direct mate, or empty.
std::wstring ThreatTextOfKey(TChessProblem& problem, const std::vector<TMove>& solutions)
{
    if (solutions.empty() || problem.GetType() != 1 || SolveShared().regression.IsActive())
        return {};
    TThreatMap threats;
    if (!FindThreatsAfterKey(*problem.GetStartPosition(), solutions.front(), threats))
        return {};
    std::wstring text;
    AppendThreatText(text, threats, false);
    return text.empty() ? text : L"; " + text;
}

// The time given is the solve's as its clock counts it: the whole solve's pauses are left out.
std::wstring ResultText(TChessProblem& problem, const std::vector<TMove>& solutions, std::uint64_t elapsedMs,
                        const std::wstring& threat)
{
    const TChessboard& start = *problem.GetStartPosition();
    std::vector<BYTE> kinds;
    for (const TMove& key : solutions)
        kinds.push_back(GetMateKindAfterWhiteMove(start, key));
    return KeyMovesToText(start, solutions, &kinds) + FormatSolveTime(elapsedMs) + threat;
}

} // namespace

std::wstring NoSolutionNotes(const TSolveRunPassChoices& choices, bool bExactMode, std::int16_t pliesLeft)
{
    std::wstring notes;
    if (choices.bRelaxationOff)
        notes += L"\t* there was only one pass with heuristcs (relaxation of heuristics was switched off by user's "
                 L"request)\n";
    if (choices.bPassWithoutHeuristicsOff)
        notes += L"\t* pass without heuristics has been skipped (on user's request)\n";
    if (!bExactMode && pliesLeft > 1)
        notes += L"\t* in Quick Mode (see menu Advanced->Options) there exists a small probability (~0.3%) of false "
                 L"negatives\n";
    return notes.empty() ? notes : L"\n\nNote:\n" + notes;
}

namespace {

// "Not found any solutions for #n" of the problem's start position.
std::wstring NoSolutionText(TChessProblem& problem)
{
    return SelectTextByLanguage(L"Nie znaleziono rozwiązań dla #", L"Not found any solutions for #",
                                L"Не знайдено розв'язків для #") +
           std::to_wstring(problem.GetStartPosition()->m_shPliesLeft / 2 + 1);
}

// The thread waits for the user to close each of its result boxes before it goes on (the
// animation of the key, the next solve of the whole main variant).
void ShowMateSearchResultBox(const std::wstring& text)
{
    ShowResultBoxAndWait(text, MateSearchResultCaption());
}

// The text of the box that tells no solution was found.
std::wstring NoSolutionBoxText(TChessProblem& problem)
{
    const TChessboard& start = *problem.GetStartPosition();
    return NoSolutionText(problem) +
           NoSolutionNotes(SolveRunPassChoices(), problem.m_bFullSearch != 0, start.m_shPliesLeft);
}

void ShowSeveralSolutionsBox(TChessProblem& problem, std::size_t count)
{
    std::wstring text;
    if (problem.m_wOptions & PO_STOPONDUAL)
        text = L"Search for solutions has been stopped after detection of dual.";
    else if (problem.m_wOptions & PO_STOPON3SOL)
        text = L"Search for solutions has been stopped after finding 3 solutions";
    else if (problem.m_wOptions & PO_STOPON4SOL)
        text = L"Search for solutions has been stopped after finding 4 solutions";
    else
        text = SelectTextByLanguage(L"Znaleziono więcej niż jedno rozwiązanie: ", L"More than one solution found: ",
                                    L"Знайдено більше одного розв'язку: ") +
               std::to_wstring(count);
    ShowMateSearchResultBox(text);
}

// The status text and the log line of a finished solve; fromRecord when the
// solved-problem record gave the answer.
void ReportResultText(TChessProblem& problem, const std::vector<TMove>& solutions, std::uint64_t elapsedMs,
                      bool bStopped, const TSolvedRecordStamp* fromRecord)
{
    const std::wstring threat = ThreatTextOfKey(problem, solutions);
    const bool allSolutions = (problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) != 0;
    if (fromRecord) {
        ReportSolutionFromDatabase(solutions, *fromRecord, threat, bStopped, *problem.GetStartPosition(),
                                   allSolutions);
        return;
    }
    // The keys (none when nothing was found), the time and the threat: the log line and the status
    // say no more, the box says what was not found and the log's format that the user stopped.
    const std::wstring result = ResultText(problem, solutions, elapsedMs, threat);
    if (!(bStopped && solutions.empty()))
        LogSolveEvent(*problem.GetStartPosition(), bStopped ? "Engine stopped: %s" : "Engine has completed: %s",
                      WideToNarrow(result).c_str(), allSolutions);
    SetStatusText(result);
}

void ReportToDisplayedProblem(TChessProblem& problem, const std::vector<TMove>& solutions, std::uint64_t elapsedMs,
                              bool bStopped, bool bStoppedOnTime, const TSolvedRecordStamp* fromRecord,
                              TRunState playStateAtStart, const TChessboard* shownAtStart, const TSolveRequest& request)
{
    const std::int32_t number = problem.m_nNumber;
    ReportResultText(problem, solutions, elapsedMs, bStopped, fromRecord);
    // Read while the problem is still pending: once it has left, a new start of
    // it may replace its start position on the window's thread.
    const std::wstring noSolutionText = solutions.empty() ? NoSolutionBoxText(problem) : std::wstring();
    // Left before the boxes and the key: a start in the key's first pause (the boxes are modal) solves anew
    // beside this thread harmlessly, as the window then shows the new solve's copy and this key is not played.
    LeavePending(number);
    RepaintMainWindow(false);
    NoteSolvingTimeLimit(bStoppedOnTime);
    if (solutions.empty()) {
        SolveShared().displayedProblemBusy.Lower();
        if (!bStopped && !SolveShared().regression.IsActive())
            ShowMateSearchResultBox(noSolutionText);
        return;
    }
    if (solutions.size() > 1 && !SolveShared().regression.IsActive())
        ShowSeveralSolutionsBox(problem, solutions.size());
    // The engine may have replaced the start position during the solve: the
    // key is played on the one it left.
    TChessboard* start = nullptr;
    RunOnUiThread([&] {
        start = problem.GetStartPosition();
        // The engine is done with the start position: the window shows it
        // again instead of its copy, and the key is played on it.
        EndStartPositionCopy(problem, request.solveId, start);
        if (DisplayedProblem().currentProblem.load() == &problem &&
            DisplayedProblem().displayedPosition.load() == shownAtStart && shownAtStart != start)
            SetDisplayedPosition(start, false);
    });
    AnimateKeyMoveOnBoard(problem, start, solutions.front(), KeyMoveAnimationPauseMs(), request.generation,
                          &SolveShared().displayedProblemBusy);
    if (playStateAtStart == TRunState::Running && SolveShared().mainVariantPlay.IsRunning() &&
        DisplayedProblem().currentProblem.load() == &problem) {
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        if (shown && shown->m_shPliesLeft != 0) {
            // A pause the user sees between the key and the defence that follows it, not a wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PostNextSolve(request);
        } else {
            SolveShared().mainVariantPlay.End();
            RepaintMainWindow(false);
        }
    }
}

void ReportToOtherProblem(TChessProblem& problem, const std::vector<TMove>& solutions)
{
    LeavePending(problem.m_nNumber);
    // The problem's current position is the window's, read on its thread.
    const TChessboard* shown = nullptr;
    if (!solutions.empty())
        RunOnUiThread([&] {
            PlayOnShownPosition(problem, solutions.front());
            shown = problem.m_pCurrentPosition;
        });
    ReportSolveResult(problem, solutions, shown);
}

// Shows the start position before the engine runs, once the window is not
// painting; answers it (null when another problem is displayed).
const TChessboard* ShowStartPosition(TChessProblem& problem, TStartPositionPromise& startShown)
{
    // The user may have moved to another problem before this thread ran.
    const TChessboard* shown = nullptr;
    RunOnUiThread([&] {
        if (DisplayedProblem().currentProblem.load() == &problem) {
            SetDisplayedPosition(problem.GetStartPosition(), false);
            shown = DisplayedProblem().displayedPosition.load();
        }
    });
    startShown.Keep();
    SolveShared().board.WaitForNoPaint();
    return shown;
}

void PrepareOptionBytes(TChessProblem& problem, const TRequestedSolveOptions& options)
{
    SetExactModeFlag(problem, options);
    problem.m_bCustomScheduler = options.bCustomScheduler ? 1 : 0;
    problem.m_byMultithreadingLevels = options.multithreadingLevels;
}

// The engine asks before it writes a problem's regression result line.
bool IsRegressionResultWanted(std::int32_t /*problemNumber*/)
{
    return SolveShared().regression.IsActive();
}

} // namespace

TEngineSolveOutcome RunEngineSolve(TChessProblem& problem, bool bAnswerFromRecord)
{
    TEngineSolveOutcome outcome;
    // A stop that came before the engine started: nothing is solved (the
    // engine, too, ends at once on a stop that stands).
    if (problem.Run().m_userCommands.IsStopRequested())
        return outcome;
    if (problem.m_wOptions & PO_ALLSOLUTIONS)
        problem.m_byLastSolveMode = static_cast<BYTE>((problem.m_byLastSolveMode & ~SOLVEMODE_STOP_AT_FIRST_KEY) |
                                                      SOLVEMODE_ALL_KEYS);
    // The time the heuristics dialog stands open during this solve is left out of the time it reports.
    SolveShared().heuristicsDialogPauses.Restart();
    // The engine leases the start position a context of its own for the solve;
    // the board's is attached again afterwards.
    problem.GetStartPosition()->m_pSearchContext = nullptr;
    const TRunSolverResult solved =
        RunSolver(problem, {.bAnswerFromRecord = bAnswerFromRecord,
                            .pauseTotal = SolveShared().heuristicsDialogPauses.TallyForEngine(),
                            .bRegression = SolveShared().regression.IsActive(),
                            .regressionQuery = &IsRegressionResultWanted,
                            .request = {.callbacks = {.solutionsSoFar = &SolutionsSoFarCallback,
                                                      .askHeuristics = &AskHeuristicsDuringSolve},
                                        .bMirrorPass = SolveShared().regression.IsMirrorPassRunning()}});
    outcome.bStoppedOnTime = solved.bStoppedOnTime;
    outcome.solutions.assign(solved.keys.begin(), solved.keys.end());
    outcome.elapsedMs = solved.elapsedMs;
    // An answer of the record is told as such when its entry has a date.
    if (solved.bFromRecord && solved.record.date != 0)
        outcome.fromRecord = TSolvedRecordStamp{solved.record.date, solved.record.time, solved.record.constant};
    AttachBoardContext(problem);
    return outcome;
}

void SolveProblemThread(TSolveRequest request, TStartPositionPromise startShown)
{
    TChessProblem& problem = *request.problem;
    const std::int32_t number = problem.m_nNumber;
    const TSolveThreadProblem solving(&problem);
    SolveShared().displayedProblemBusy.Raise();
    SolveShared().board.BeginWholeProblemSolve();
    const TRunState playStateAtStart = SolveShared().mainVariantPlay.State();
    try {
        SolveShared().peekedThread.PeekAll();
        PrepareOptionBytes(problem, request.options);
        const TChessboard* shownAtStart = ShowStartPosition(problem, startShown);
        ForgetThreadNumbers(number);
        // Again: a click on the panel during the wait for paints may have picked a thread of the old list.
        SolveShared().peekedThread.PeekAll();
        FoundSoFarCallback(TMove{}, nullptr, number);
        ForgetSolveRunHeuristics(); // a new run asks again
        InstallShellProgressCallback();
        SetStatusText(InitialPositionCheckText());
        InvalidateProgressPanel();
        BusyIndicator(TBusyEvent::JobStarts);
        ResetProblemClock(request.solveId, &problem);
        SetProblemClockRunning(request.solveId, true);

        TEngineSolveOutcome solved;
        try {
            solved = RunEngineSolve(problem, request.bAnswerFromRecord);
        } catch (...) {
            ForgetProblemClock(request.solveId);
            BusyIndicator(TBusyEvent::JobEnds);
            throw;
        }
        // The engine leaves out the time its own questions and the heuristics dialog kept it
        // waiting; the time the clock stood for the user's pauses goes too, as on the clock.
        const std::uint64_t pausedMs = ProblemClockPausedMs(request.solveId);
        solved.elapsedMs -= std::min(pausedMs, solved.elapsedMs);
        ForgetProblemClock(request.solveId);
        BusyIndicator(TBusyEvent::JobEnds);
        const bool bStopped = problem.Run().m_userCommands.IsStopRequested();
        const std::vector<TMove>& solutions = solved.solutions;
        const TSolvedRecordStamp* fromRecord = solved.fromRecord ? &*solved.fromRecord : nullptr;
        if (!SolveShared().generation.IsCurrent(request.generation))
            LeaveAbandonedSolve(number); // abandoned: nothing is shown any more
        else if (problem.Run().m_userCommands.IsSolveCancelled())
            ReportCancelledSolve(problem);
        else if (DisplayedProblem().currentProblem.load() == &problem)
            ReportToDisplayedProblem(problem, solutions, solved.elapsedMs, bStopped, solved.bStoppedOnTime, fromRecord,
                                     playStateAtStart, shownAtStart, request);
        else
            ReportToOtherProblem(problem, solutions);
    } catch (...) {
        // A thread that failed before it showed the start position: it is awaited no more.
        startShown.Keep();
        // A solve abandoned with its collection or window has no one to tell.
        if (!SolveShared().generation.IsCurrent(request.generation))
            LeaveAbandonedSolve(number);
        else
            ReportSolveThreadError(problem, SolveErrorText());
    }
    // This thread is done with the start position: the window may read it again.
    // Read there: once this solve has left the pending set, a new start of the
    // problem may replace the record on the window's thread meanwhile.
    PostToUiThread([&problem, id = request.solveId] { EndStartPositionCopy(problem, id, problem.GetStartPosition()); });
    SolveShared().board.EndWholeProblemSolve();
}
