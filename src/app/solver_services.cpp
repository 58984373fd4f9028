/*
 * Connects the engine's questions, notices and tablebase needs to the application by handing it
 * callbacks. A prompt is called on the asking thread, passes its box to the user-interface thread
 * and, for a question, returns the user's yes or no to the engine. The two questions also hold the
 * solved problem's clocks while the box is open. The tablebase part registers functions that load,
 * query, clear and read answers.
 */
#include "app/solver_services.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/problem_clocks.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "engine/shell/progress.h"
#include "engine/shell/editable_settings.h"
#include "engine/shell/solve.h"
#include "tablebase/lichess_cache.h"
#include "tablebase/tablebase_requests.h"
#include "tablebase/white_move_tablebase_source.h"

namespace {

// Null before the application object exists or when it has no top window; the boxes take the
// result as their parent.
wxWindow* TopWindow() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

} // namespace

// An id other than 0 or 2 gets the English text, so an unknown language still yields a readable
// question.
std::wstring ThreadCountProposalText(int languageId, int threads)
{
    const std::wstring n = std::to_wstring(threads);
    switch (languageId) {
    case 0: return L"Silnik chce wymusić inną liczbę wątków (" + n + L"). Czy akceptujesz?";
    case 2: return L"Двигун хоче форсувати різну кількість потоків (" + n + L"). Ви приймаєте? ";
    default: return L"Engine wants to force a different number of threads (" + n + L"). Do you accept it?";
    }
}

std::wstring ManyQueensAndPawnsQuestionText(int languageId)
{
    switch (languageId) {
    case 0:
        return L"Uwaga: Na szachownicy znajduje się więcej niż 9 hetmanów i pionków tego samego koloru. Program jest "
               L"przystosowany do analizy pozycji, w których możliwych jest nie więcej niż 218 posunięć; w przeciwnym "
               L"razie jego zachowanie może być nieprzewidywalne.\nCzy mimo to chcesz kontynuować?";
    case 2:
        return L"Примітка: існує більше 9 ферзів і пішаків одного кольору. Програма здатна правильно обробляти тільки "
               L"легальні позиції (в яких можливо не більше 218 ходів); інакше його поведінка може бути "
               L"непередбачуваною.\nВи все одно хочете продовжити?";
    default:
        return L"Note: There are more than 9 queens and pawns of the same color. Program is able to properly handle only "
               L"legal positions (in which no more than 218 moves are possible); otherwise its behaviour may be "
               L"unpredictable.\nDo you want to continue anyway?";
    }
}

void InstallSolverPrompts()
{
    TSolverPrompts prompts;
    prompts.notify = [](const std::string& text) {
        // Converted before the hand-over and captured by value, so the box does not depend on the
        // engine's string. Text that is not valid UTF-8 becomes empty.
        const std::wstring wide = wxString::FromUTF8(text).ToStdWstring();
        RunOnUiThreadVoid([wide] {
            ShowMessageBoxByLanguage(TopWindow(), wide, TCaption::Warning, wxOK | wxICON_INFORMATION);
        });
    };
    prompts.acceptThreadCount = [](int threads) {
        // The solve's clock stands while the user thinks; the engine leaves that time out itself.
        struct THeldClocks {
            // Read here, on the asking thread, because the value is thread-local and the
            // user-interface thread would see its own. Keeping it in a member makes the destructor
            // release the same problem that the constructor held.
            const TChessProblem* problem = ProblemOfThisSolveThread();
            THeldClocks() { SetProblemClocksHeld(problem, true); }
            ~THeldClocks() { SetProblemClocksHeld(problem, false); }
        } held;
        // The answer is needed for the return value, so this thread waits for the box; held is
        // destroyed only after that, and the clocks stand for the whole wait. Any result but wxYES
        // counts as a refusal.
        return RunOnUiThread([threads] {
            const std::wstring text = ThreadCountProposalText(CurrentLanguageId(), threads);
            return ShowMessageBoxByLanguage(TopWindow(), text, TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
        });
    };
    prompts.continueWithManyQueensAndPawns = [] {
        // Holds the clocks as for the thread count: the problem is looked up before the hand-over
        // and released on every way out, also by an exception.
        struct THeldClocks {
            const TChessProblem* problem = ProblemOfThisSolveThread();
            THeldClocks() { SetProblemClocksHeld(problem, true); }
            ~THeldClocks() { SetProblemClocksHeld(problem, false); }
        } held;
        return RunOnUiThread([] {
            const std::wstring text = ManyQueensAndPawnsQuestionText(CurrentLanguageId());
            return ShowMessageBoxByLanguage(TopWindow(), text, TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
        });
    };
    // The lambdas capture nothing, so the installed prompts do not refer to locals of this
    // function.
    SetSolverPrompts(std::move(prompts));
    // A solve started again with another thread count shows its new start position.
    SetEngineRestartCallback(&RestoreDisplayAfterEngineRestart);
    // ... whose record is made on the window's thread, where the window reads it.
    SetStartPositionReplacement(&ReplaceStartPositionForEngine);
    // The relaxation's time rule notes its decisions near the limit in the program log.
    SetRelaxationProgramLog([](const std::string& line) { AppendGuiLogLine("%s", line.c_str()); });
}

// Only registers functions: no file is read and no query starts until one of them is called.
void InstallSolverTablebase()
{
    TTablebaseServices services;
    services.loadAnswers = [](const TChessboard& start) { LoadLichessAnswersFile(start, false); };
    services.startQuery = [](const TChessboard& position, const TSolveSettings& settings,
                             std::function<void(const std::string&, int)> done) {
        // The callback is received by value and moved on, so the query gets its own and does not
        // lean on the caller's copy. The query's return value goes back unchanged.
        return StartOnlineTablebaseQuery(position, settings, std::move(done));
    };
    services.clearAnswers = [] { ClearLichessAnswers(); };
    SetTablebaseServices(std::move(services));
    // The pre-evaluation of White's moves may settle a node from the tablebase.
    SetWhiteMoveTablebaseSource(&ReadTablebaseScoresOfWhiteMoves);
    // The root preparation may cut the first moves by a cached answer.
    SetCachedTablebaseSource(&ReadCachedTablebaseScoresOfWhiteMoves);
}
