#include "app/solver_services.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/problem_clocks.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "engine/shell/progress.h"
#include "engine/shell/editable_settings.h"
#include "engine/shell/solve.h"
#include "tablebase/lichess_cache.h"
#include "tablebase/tablebase_requests.h"
#include "tablebase/white_move_tablebase_source.h"

namespace {

wxWindow* TopWindow() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

} // namespace

std::wstring ThreadCountProposalText(int languageId, int threads)
{
    const std::wstring n = std::to_wstring(threads);
    switch (languageId) {
    case 0: return L"Silnik chce wymusić inną liczbę wątków (" + n + L"). Czy akceptujesz?";
    case 2: return L"Двигун хоче форсувати різну кількість потоків (" + n + L"). Ви приймаєте? ";
    default: return L"Engine wants to force a different number of threads (" + n + L"). Do you accept it?";
    }
}

void InstallSolverPrompts()
{
    TSolverPrompts prompts;
    prompts.notify = [](const std::string& text) {
        const std::wstring wide = wxString::FromUTF8(text).ToStdWstring();
        RunOnUiThreadVoid([wide] {
            ShowMessageBoxByLanguage(TopWindow(), wide, TCaption::Warning, wxOK | wxICON_INFORMATION);
        });
    };
    prompts.acceptThreadCount = [](int threads) {
        // The solve's clock stands while the user thinks; the engine leaves that time out itself.
        struct THeldClocks {
            const TChessProblem* problem = ProblemOfThisSolveThread();
            THeldClocks() { SetProblemClocksHeld(problem, true); }
            ~THeldClocks() { SetProblemClocksHeld(problem, false); }
        } held;
        return RunOnUiThread([threads] {
            const std::wstring text = ThreadCountProposalText(CurrentLanguageId(), threads);
            return ShowMessageBoxByLanguage(TopWindow(), text, TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
        });
    };
    SetSolverPrompts(std::move(prompts));
    // A solve started again with another thread count shows its new start position.
    SetEngineRestartCallback(&RestoreDisplayAfterEngineRestart);
    // The relaxation's time rule notes its decisions near the limit in the program log.
    SetRelaxationProgramLog([](const std::string& line) { AppendGuiLogLine("%s", line.c_str()); });
}

void InstallSolverTablebase()
{
    TTablebaseServices services;
    services.loadAnswers = [](const TChessboard& start) { LoadLichessAnswersFile(start, false); };
    services.startQuery = [](const TChessboard& position, const TSolveSettings& settings,
                             std::function<void(const std::string&, int)> done) {
        return StartOnlineTablebaseQuery(position, settings, std::move(done));
    };
    services.clearAnswers = [] { ClearLichessAnswers(); };
    SetTablebaseServices(std::move(services));
    // The pre-evaluation of White's moves may settle a node from the tablebase.
    SetWhiteMoveTablebaseSource(&ReadTablebaseScoresOfWhiteMoves);
    // The root preparation may cut the first moves by a cached answer.
    SetCachedTablebaseSource(&ReadCachedTablebaseScoresOfWhiteMoves);
}
