#include "app/solve_request.h"

#include <atomic>
#include <exception>
#include <future>
#include <string>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_owner.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/chessboard.h"
#include "problems/chess_problem.h"

namespace {

// The solve threads' error box keeps its English caption in every language.
constexpr const wchar_t* kSolveErrorCaption = L"An error occurred";

// The warning box of a failed solve, shown on the window's thread: the solve
// thread ends once the user has closed it.
void ShowSolveErrorBoxAndWait(const std::wstring& error)
{
    try {
        RunOnUiThread([&] { ShowMessageBox(MainWindowOrNull(), error, kSolveErrorCaption, wxOK | wxICON_WARNING); });
    } catch (const std::future_error&) {
        // The window's thread has gone: nobody is left to read it.
    }
}

} // namespace

void PostNextSolve(const TSolveRequest& request)
{
    if (request.startNextSolve)
        PostToUiThread(request.startNextSolve);
}

void LeavePending(std::int32_t number)
{
    MarkProblemPending(false, number);
}

void LeaveAbandonedSolve(std::int32_t number)
{
    LeavePending(number);
    SolveShared().displayedProblemBusy.Lower();
}

void ReportCancelledSolve(TChessProblem& problem)
{
    LeavePending(problem.m_nNumber);
    if (DisplayedProblem().currentProblem.load() != &problem)
        return;
    SolveShared().displayedProblemBusy.Lower();
    SetStatusText(SelectTextByLanguage(L"Rozwiązywanie anulowane (nie wybrano heurystyk)",
                                       L"Solving cancelled (no heuristics chosen)",
                                       L"Розв'язування скасовано (евристики не вибрано)"));
    RepaintMainWindow(false);
}

TRequestedSolveOptions CurrentSolveOptions()
{
    return {.bQuickMode = Settings().quickMode,
            .bCustomScheduler = Settings().customScheduler,
            .multithreadingLevels = Settings().multithreadingLevels,
            .schedulerLevels = Settings().schedulerLevels};
}

void SetExactModeFlag(TChessProblem& problem, const TRequestedSolveOptions& options)
{
    // Quick mode leaves out the closing pass without heuristics; a problem
    // marked for safe mode is always solved exactly.
    problem.m_bFullSearch = (!options.bQuickMode || (problem.m_wOptions & PO_SAFEMODE)) ? 1 : 0;
}

void ReportSolveThreadError(TChessProblem& problem, const std::wstring& error)
{
    SetStatusText(L"");
    if (DisplayedProblem().currentProblem.load() == &problem) {
        LeavePending(problem.m_nNumber);
        SolveShared().displayedProblemBusy.Lower();
        RepaintMainWindow(false);
        ShowSolveErrorBoxAndWait(error);
    } else {
        LeavePending(problem.m_nNumber);
        ReportSolveErrorW(problem, error);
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
    return SolveShared().regression.IsActive() ? 100 : 800;
}
