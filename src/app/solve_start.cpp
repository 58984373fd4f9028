// Starting a solve of the displayed problem (F5, Shift+F5): the whole problem
// from its start position, the position reached by moves made with White or
// Black to move, or the engine's move in a free-play problem, each on a solve
// thread of the registry.
#include "app/solve_thread_services.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <wx/msgdlg.h>

#include "app/board_gestures.h"
#include "app/defence_search_thread.h"
#include "app/displayed_problem.h"
#include "app/free_play_thread.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/position_setting.h"
#include "app/precalc_commands.h"
#include "app/problem_clocks.h"
#include "app/settings.h"
#include "app/solve_from_position.h"
#include "app/solve_reports.h"
#include "app/solve_thread.h"
#include "app/status_text.h"
#include "app/ui_dispatch.h"
#include "engine/runner/solve_settings.h"
#include "engine/runner/solve_entry.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"

namespace {

// Leaves the position-setting mode before a solve of the start position;
// false when the position does not validate.
bool LeavePositionSettingMode(TChessProblem& problem)
{
    if (&problem != CurrentProblem().load() || !IsSettingAtStart())
        return true;
    return TogglePositionSettingMode();
}

// The engine solves with the threads the options give (or the problem's own
// THREADS): a start position built for another count is replaced, and the
// window shows the new one, ready for the solve.
void ApplyRequestedThreadCount(TChessProblem& problem)
{
    const TChessboard* before = problem.GetStartPosition();
    SetThreadCount(problem, problem.m_byRequestedThreads);
    TChessboard* start = problem.GetStartPosition();
    if (start == before)
        return;
    start->m_shPliesLeft = start->m_shPliesAtStart = problem.m_shPlies;
    start->TryValidatePosition(true);
    if (auto* reg = problem.GetSolvedSubproblemsRegister())
        reg->SetProblemPosition(*start, nullptr);
    if (CurrentProblem().load() == &problem)
        SetDisplayedPosition(start, false, false);
}

void StartWholeProblemSolve(TChessProblem& problem, bool variant)
{
    MarkCurrentProblemPending(true);
    RepaintMainWindow(false);
    std::atomic_ref<BYTE>(problem.Run().m_bUserStop).store(0);
    // Bits 0-1 of the solve mode: one solution or all of them.
    problem.m_byLastSolveMode = static_cast<BYTE>((problem.m_byLastSolveMode & ~(SOLVEMODE_STOP_AT_FIRST_KEY | SOLVEMODE_ALL_KEYS)) |
                                                  (variant ? SOLVEMODE_ALL_KEYS : SOLVEMODE_STOP_AT_FIRST_KEY));
    problem.m_byRequestedThreads = static_cast<BYTE>(std::min(RunStates().threadCount.load(), 255));
    ApplyRequestedThreadCount(problem);
    // A start from the corner of the start button asks the solved-problem record
    // first, and keeps the temporary register for it; the click is used up.
    const bool bAnswerFromRecord = TakeSolveButtonCornerClick();
    if (Settings().clearRegisterOnStartSolving && !bAnswerFromRecord) {
        SetStatusText(SelectTextByLanguage(
            L"Usuwanie danych tymczasowych z pamięci...\n(opcja czyszczenia tych danych przy rozpoczęciu rozwiązywania "
            L"jest włączona)",
            L"Removing temporary data from memory...\n(the option to clear this data on start solving is on)",
            L"Видалення тимчасових даних з пам'яті...\n(опцію очищення цих даних на початку розв'язування увімкнено)"));
        InvalidateProgressPanel();
        problem.GetTemporaryRegister()->Clear(0, false);
    }
    RunStates().startBoardRefreshPending = true;
    const TSolveRequest request{&problem, NewSolveId(), SolveGeneration().load(), bAnswerFromRecord};
    BeginStartPositionCopy(problem, request.solveId);
    StartSolveThread([request] { SolveProblemThread(request); });
}

} // namespace

void StartSolve(bool variant)
{
    TChessProblem* problem = CurrentProblem().load();
    TChessboard* displayed = DisplayedPosition().load();
    if (!problem || !displayed)
        return;
    if (IsStopRequested(problem->m_nNumber))
        return;
    if (RunStates().mainVariantPlayState == 2) {
        RunStates().mainVariantPlayState = 1;
        if (displayed->m_shPliesLeft == 0) {
            RunStates().mainVariantPlayState = 0;
            if (RunStates().variantPresentationState == 2)
                RunStates().variantPresentationState = 1;
            RequestMenuRefresh();
            RepaintMainWindow(false);
            return;
        }
        RepaintMainWindow(false);
    } else if (RunStates().variantPresentationState == 2) {
        RunStates().variantPresentationState = 1;
        RequestMenuRefresh();
        RepaintMainWindow(false);
        return;
    }
    if (IsCurrentProblemPending()) {
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Trwa już rozwiązywanie bieżącego problemu",
                                                      L"Search for solution of the current problem is pending",
                                                      L"Пошук розв'язку поточної задачі вже триває"),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    // A generation or verification of precalculated data holds the registers the solve would load;
    // the status text says so, and no main-variant play is left waiting for the refused solve.
    if (RefuseWhilePrecalcWorkRuns()) {
        RunStates().mainVariantPlayState = 0;
        RequestMenuRefresh();
        return;
    }
    const bool atStart = displayed == ShownStartPosition(problem);
    if (IsPositionSettingMode() && atStart && !LeavePositionSettingMode(*problem))
        return;
    if (problem->GetType() == 4) {
        StartFreePlayMove(*problem, *displayed);
        return;
    }
    if (atStart) {
        StartWholeProblemSolve(*problem, variant);
        return;
    }
    if (displayed->m_shPliesLeft == 0)
        return;
    MarkCurrentProblemPending(true);
    RepaintMainWindow(false);
    std::atomic_ref<BYTE>(problem->Run().m_bUserStop).store(0);
    // The corner of the start button asks the record of solved sub-problems first.
    const TSolveRequest request{problem, NewSolveId(), SolveGeneration().load(), TakeSolveButtonCornerClick()};
    if (displayed->m_shPliesLeft & 1) {
        // Bits 0-1 of the solve mode: one solution or all of them.
        problem->m_byLastSolveMode = static_cast<BYTE>(
            (problem->m_byLastSolveMode & ~(SOLVEMODE_STOP_AT_FIRST_KEY | SOLVEMODE_ALL_KEYS)) |
            (variant ? SOLVEMODE_ALL_KEYS : SOLVEMODE_STOP_AT_FIRST_KEY));
        StartSolveThread([request, displayed] { SolveFromPositionThread(request, displayed); });
    } else {
        const bool bQuick = !variant;
        StartSolveThread([request, displayed, bQuick] { DefenceSearchThread(request, displayed, bQuick); });
    }
}
