#include "app/solve_thread.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/threats.h"
#include "app/ui_dispatch.h"
#include "board/chessboard.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_entry.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// A box shown by the user-interface thread; the solve thread does not wait.
void PostBox(std::wstring text, std::wstring caption, long style)
{
    PostToUiThread([text = std::move(text), caption = std::move(caption), style] {
        ShowMessageBox(MainWindowOrNull(), text, caption, style);
    });
}

void PostBoxByLanguage(std::wstring text, TCaption caption, long style)
{
    PostToUiThread([text = std::move(text), caption, style] {
        ShowMessageBoxByLanguage(MainWindowOrNull(), text, caption, style);
    });
}

// The problem leaves both pending sets, whoever shows it.
void LeavePending(std::int32_t number)
{
    MarkProblemPending(false, number);
}

std::wstring MateSearchResultCaption()
{
    return SelectTextByLanguage(L"Wynik poszukiwania mata", L"Mate search result", L"Результат пошуку мату");
}

// "; threat: ..." of the first key of a direct mate, or empty.
std::wstring ThreatTextOfKey(TChessProblem& problem, const std::vector<TMove>& solutions)
{
    if (solutions.empty() || problem.GetType() != 1 || RegressionTestActive)
        return {};
    TThreatMap threats;
    if (!FindThreatsAfterKey(*problem.GetStartPosition(), solutions.front(), threats))
        return {};
    std::wstring text;
    AppendThreatText(text, threats, false);
    return text.empty() ? text : L"; " + text;
}

std::wstring ResultText(TChessProblem& problem, const std::vector<TMove>& solutions, std::uint64_t elapsedMs,
                        const std::wstring& threat)
{
    const TChessboard& start = *problem.GetStartPosition();
    std::vector<BYTE> kinds;
    for (const TMove& key : solutions)
        kinds.push_back(GetMateKindAfterWhiteMove(start, key));
    return KeyMovesToText(start, solutions, &kinds) + FormatSolveTime(elapsedMs) + threat;
}

void ShowNoSolutionBox(TChessProblem& problem)
{
    const TChessboard& start = *problem.GetStartPosition();
    std::wstring text = SelectTextByLanguage(L"Nie znaleziono rozwiązań dla #", L"Not found any solutions for #",
                                             L"Не знайдено розв'язків для #") +
                        std::to_wstring(start.m_shPliesLeft / 2 + 1);
    if (QuickMode && !(problem.m_wOptions & PO_SAFEMODE) && start.m_shPliesLeft > 1)
        text += L"\n\nNote:\n\t* in Quick Mode (see menu Advanced->Options) there exists a small probability (~0.3%) "
                L"of false negatives\n";
    PostBox(text, MateSearchResultCaption(), wxOK | wxICON_INFORMATION);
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
    PostBox(text, MateSearchResultCaption(), wxOK | wxICON_INFORMATION);
}

// Plays the key on a copy of the problem's start position in its search
// context and makes it the problem's shown position (UI thread).
void PlayKeyOnBoard(TChessProblem& problem, const TMove& key, bool bDisplayed)
{
    TChessboard* start = problem.GetStartPosition();
    TChessboard* child = PrepareChildSlot(*start);
    TMove move = key;
    if (child->MakeWhiteMoveUnpruned(move) == 0)
        return;
    if (bDisplayed) {
        SetDisplayedPosition(child, false, false);
        SyncRedoMovesWithMove(key, -1);
    } else {
        SyncRedoMovesWithMove(key, problem.m_nNumber);
        problem.m_pCurrentPosition = child;
    }
}

// The key move shown on the board: its from-square highlighted, then the move
// played, then the highlight gone. Each change is made by the UI thread.
// Sleeps for the pause, cut short when the solves are abandoned (the window
// or the collection is going away).
void AnimationPause(int ms, std::uint32_t generation)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && SolveGeneration.load() == generation)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void AnimateKeyMove(TChessProblem& problem, const TMove& key, std::uint32_t generation)
{
    ++BoardAnimationCounter;
    BoardAnimationFlag = true;
    const int pause = KeyMoveAnimationPauseMs();
    RunOnUiThread([&] {
        HighlightedSquare = static_cast<std::int8_t>(key.from);
        RepaintMainWindow(false);
    });
    AnimationPause(pause, generation);
    RunOnUiThread([&] {
        HighlightedSquare = static_cast<std::int8_t>(key.to);
        if (CurrentProblem.load() == &problem)
            PlayKeyOnBoard(problem, key, true);
        BoardAnimationFlag = false;
        DisplayedProblemBusy = false;
        RepaintMainWindow(false);
        RequestMenuRefresh();
    });
    AnimationPause(pause, generation);
    RunOnUiThread([&] {
        if (HighlightedSquare == static_cast<std::int8_t>(key.to))
            HighlightedSquare = -1;
        RepaintMainWindow(false);
    });
    --BoardAnimationCounter;
}

void ReportToDisplayedProblem(TChessProblem& problem, const std::vector<TMove>& solutions, std::uint64_t elapsedMs,
                              bool bStopped, int playStateAtStart, std::uint32_t generation)
{
    const std::int32_t number = problem.m_nNumber;
    const std::wstring threat = ThreatTextOfKey(problem, solutions);
    const std::wstring result = ResultText(problem, solutions, elapsedMs, threat);
    const bool allSolutions = (problem.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) != 0;
    if (!(bStopped && solutions.empty()))
        LogSolveEvent(*problem.GetStartPosition(), bStopped ? "Engine stopped: %s" : "Engine has completed: %s",
                      WideToNarrow(result).c_str(), allSolutions);
    SetStatusText(result);
    LeavePending(number);
    RepaintMainWindow(false);
    if (solutions.empty()) {
        DisplayedProblemBusy = false;
        if (!bStopped && !RegressionTestActive)
            ShowNoSolutionBox(problem);
        return;
    }
    if (solutions.size() > 1 && !RegressionTestActive)
        ShowSeveralSolutionsBox(problem, solutions.size());
    AnimateKeyMove(problem, solutions.front(), generation);
    if (playStateAtStart == 1 && MainVariantPlayState == 1 && CurrentProblem.load() == &problem) {
        const TChessboard* shown = DisplayedPosition.load();
        if (shown && shown->m_shPliesLeft != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PostToUiThread([] { StartSolve(false); });
        } else {
            MainVariantPlayState = 0;
            RepaintMainWindow(false);
        }
    }
}

void ReportToOtherProblem(TChessProblem& problem, const std::vector<TMove>& solutions)
{
    LeavePending(problem.m_nNumber);
    if (!solutions.empty())
        RunOnUiThread([&] { PlayKeyOnBoard(problem, solutions.front(), false); });
    ReportSolveResult(problem, solutions, solutions.empty() ? nullptr : problem.m_pCurrentPosition);
}

// Shows the start position before the engine runs, once the window is not painting.
void ShowStartPosition(TChessProblem& problem)
{
    // Lowered first: a paint waiting for it holds the user-interface thread,
    // which the display below needs.
    StartBoardRefreshPending = false;
    SolveStarting.store(0);
    // The user may have moved to another problem before this thread ran.
    RunOnUiThread([&problem] {
        if (CurrentProblem.load() == &problem)
            SetDisplayedPosition(problem.GetStartPosition(), false, false);
    });
    while (PaintInProgress.load() != 0)
        std::this_thread::yield();
}

void PrepareOptionBytes(TChessProblem& problem)
{
    // STAND-IN: the exact-mode flag is kept by the runner's solve preparation;
    // the custom scheduler and the multithreading levels are copied here.
    problem.m_bCustomScheduler = CustomScheduler ? 1 : 0;
    problem.m_byMultithreadingLevels = MultithreadingLevels;
}

// The engine asks before it writes a problem's regression result line.
bool IsRegressionResultWanted(std::int32_t /*problemNumber*/)
{
    return RegressionTestActive;
}

} // namespace

void ReportSolveThreadError(TChessProblem& problem, const std::wstring& error)
{
    SetStatusText(L"");
    if (CurrentProblem.load() == &problem) {
        LeavePending(problem.m_nNumber);
        DisplayedProblemBusy = false;
        RepaintMainWindow(false);
        PostBoxByLanguage(error, TCaption::LoadError, wxOK | wxICON_WARNING);
    } else {
        LeavePending(problem.m_nNumber);
        ReportSolveError(problem, error);
    }
}

std::wstring SolveErrorText()
{
    try {
        throw;
    } catch (const ChessException& e) {
        return CStrToWideViaString(e.m_strMessage.c_str());
    } catch (const std::string& e) {
        return NarrowToWide(e);
    } catch (const std::wstring& e) {
        return e;
    } catch (const std::exception& e) {
        return NarrowToWide(e.what());
    } catch (...) {
        return L"Unknown error";
    }
}

int KeyMoveAnimationPauseMs()
{
    return RegressionTestActive ? 100 : 800;
}

void RunEngineSolve(TChessProblem& problem, std::vector<TMove>& solutions, std::uint64_t& elapsedMs)
{
    elapsedMs = 0;
    solutions.clear();
    // A stop that came before the engine started: the engine would clear the
    // scheduler's stop request when it begins.
    if (std::atomic_ref<BYTE>(problem.m_bUserStop).load() != 0)
        return;
    if (problem.m_wOptions & PO_ALLSOLUTIONS)
        problem.m_byLastSolveMode = static_cast<BYTE>((problem.m_byLastSolveMode & ~SOLVEMODE_STOP_AT_FIRST_KEY) |
                                                      SOLVEMODE_ALL_KEYS);
    std::uint64_t pausedMs = 0;
    BYTE watchdogFlags[4] = {};
    // The engine leases the start position a context of its own for the solve;
    // the board's is attached again afterwards.
    problem.GetStartPosition()->m_pSearchContext = nullptr;
    const TMoveVector keys = problem.RunSolver(&elapsedMs, false, nullptr, &pausedMs, 0, RegressionTestActive,
                                               &IsRegressionResultWanted, watchdogFlags);
    solutions.assign(keys.begin(), keys.end());
    AttachBoardContext(problem);
}

void SolveProblemThread(TSolveRequest request)
{
    TChessProblem& problem = *request.problem;
    const std::int32_t number = problem.m_nNumber;
    DisplayedProblemBusy = true;
    ++WholeProblemSolveRunning;
    const int playStateAtStart = MainVariantPlayState.load();
    try {
        PeekedThreadIndex = -1;
        PrepareOptionBytes(problem);
        ShowStartPosition(problem);
        ForgetThreadNumbers(number);
        FoundSoFarCallback(TMove{}, nullptr, number);
        problem.m_pfnSolutionsSoFar = &SolutionsSoFarCallback;
        problem.m_pfnAskHeuristics = &AskHeuristicsDuringSolve;
        SolveRunHeuristics.Clear(); // a new run asks again
        InstallShellProgressCallback();
        SetStatusText(SelectTextByLanguage(L"Sprawdzanie typu pozycji początkowej...", L"Initial position type check...",
                                           L"Перевірка типу початкової позиції..."));
        InvalidateProgressPanel();
        BusyIndicator(1);
        ResetProblemClock(request.solveId, &problem);
        SetProblemClockRunning(request.solveId, true);

        std::vector<TMove> solutions;
        std::uint64_t elapsedMs = 0;
        try {
            RunEngineSolve(problem, solutions, elapsedMs);
        } catch (...) {
            ForgetProblemClock(request.solveId);
            BusyIndicator(0);
            throw;
        }
        ForgetProblemClock(request.solveId);
        BusyIndicator(0);
        const bool bStopped = std::atomic_ref<BYTE>(problem.m_bUserStop).load() != 0;
        if (SolveGeneration.load() != request.generation)
            LeavePending(number); // abandoned: nothing is shown any more
        else if (CurrentProblem.load() == &problem)
            ReportToDisplayedProblem(problem, solutions, elapsedMs, bStopped, playStateAtStart, request.generation);
        else
            ReportToOtherProblem(problem, solutions);
    } catch (...) {
        // A solve abandoned with its collection or window has no one to tell.
        if (SolveGeneration.load() != request.generation)
            LeavePending(number);
        else
            ReportSolveThreadError(problem, SolveErrorText());
    }
    // This thread is done with the start position: the window may read it again.
    TChessboard* start = problem.GetStartPosition();
    PostToUiThread([&problem, id = request.solveId, start] { EndStartPositionCopy(problem, id, start); });
    --WholeProblemSolveRunning;
}
