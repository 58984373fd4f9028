#include "app/free_play_thread.h"

#include <future>
#include <memory>
#include <vector>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/move_animation.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "engine/shell/positions.h"
#include "engine/shell/analysis.h"
#include "problems/chess_problem.h"

namespace {

std::wstring NumberText(std::int32_t number) { return std::to_wstring(number); }

// A box of the thread, shown on the window's thread: the thread goes on once the user has closed
// it, so that the error's two boxes come one after the other and the status text follows them.
// Unlike a solve's report box, the wait does not end at a stop of every solve, and need not: the
// problem has left the pending set before any box, the thread reads neither its problem nor a
// board after one (the number, the texts and the position chosen in are its own copies), and the
// window's close and a collection change serve the window while they wait for the thread, so the
// box is shown and closed there.
void ShowThreadBox(const std::wstring& text, const std::wstring& caption, long style)
{
    try {
        ShowBoxAndWait(text, caption, style);
    } catch (const std::future_error&) {
        // The window's thread has gone: nobody is left to read it.
    }
}

// The box of a problem no longer displayed: the move made on its board, or none.
void TellOtherProblem(const TChessProblem& problem, const TChessboard& chosenIn, const std::vector<TMove>& result)
{
    const std::int32_t number = problem.m_nNumber;
    if (result.empty()) {
        ShowThreadBox(SelectTextByLanguage(L"Nie znaleziono ruchu na szachownicy problemu nr ",
                                     L"No move found on chessboard of problemm no ",
                                     L"Не знайдено ходу на шахівниці задачі № ") +
                    NumberText(number),
                SelectTextByLanguage(L"Wątek zakończył pracę.", L"A thread has completed.", L"Потік завершив роботу."),
                wxOK | wxICON_WARNING);
        return;
    }
    // Written against the position the move was chosen in: after the game's first moves the
    // start position would name the wrong man, or none, and miss or invent a capture.
    ShowThreadBox(CStrToWideViaString(MoveTextFrom(chosenIn, result.front()).c_str()),
            SelectTextByLanguage(L"Wykonany ruch na szachownicy problemu nr ", L"Move made on chessboard of problem no ",
                                 L"Зроблений хід на шахівниці задачі № ") +
                NumberText(number),
            wxOK | wxICON_INFORMATION);
}

void TellError(const TChessProblem& problem, const std::wstring& message, bool bChessError)
{
    const std::int32_t number = problem.m_nNumber;
    if (DisplayedProblem().currentProblem.load() == &problem)
        ShowThreadBox(message, SelectTextByLanguage(L"Wystąpił błąd", L"An error has occurred", L"Сталася помилка"),
                wxOK | wxICON_WARNING);
    const std::wstring caption = bChessError ? SelectTextByLanguage(L"Wątek zakończył pracę z błędem.",
                                                                    L"A thread has completed with error.",
                                                                    L"Потік завершив роботу з помилкою.")
                                             : SelectTextByLanguage(L"Wątek zakończył pracę z błędem.",
                                                                    L"The thread completed with error",
                                                                    L"Потік завершив роботу з помилкою");
    const std::wstring start = bChessError ? SelectTextByLanguage(L"Nie znaleziono ruchu na szachownicy problemu nr ",
                                                                  L"No move found on chessboard of problem no ",
                                                                  L"Не знайдено ходу на шахівниці задачі № ")
                                           : SelectTextByLanguage(L"Nie znaleziono ruchu na szachownicy problemu nr ",
                                                                  L"No move found on chessboard of problemm no ",
                                                                  L"Не знайдено ходу на шахівниці задачі № ");
    ShowThreadBox(start + NumberText(number) +
                SelectTextByLanguage(L" z powodu błędu: ", L" because of the following error: ", L" через помилку: ") +
                message,
            caption, wxOK | wxICON_WARNING);
}

} // namespace

void FreePlayMoveThread(TSolveRequest request, TChessboard* displayed)
{
    if (!SolveShared().freePlayMove.TryBegin())
        return;
    TChessProblem& Q = *request.problem;
    const std::int32_t number = Q.m_nNumber;
    std::vector<TMove> result;
    TChessboard before{};
    bool bHasBefore = false;
    try {
        MarkProblemPending(true, number);
        SetStatusText(SelectTextByLanguage(L"...poczekaj...", L"...wait...", L"...чекай..."));
        // The status text is drawn in the progress panel, so its rectangle is the strip repainted here.
        InvalidateProgressPanel();
        std::unique_ptr<TDetachedPosition> work;
        RunOnUiThread([&] { work = std::make_unique<TDetachedPosition>(*displayed); });
        TChessboard& position = work->Position();
        // Validated on the private copy: only the UI thread changes the displayed position.
        position.ValidatePosition(true);
        before = position;
        bHasBefore = true;
        ChooseFreePlayMove(position, result);
        MarkProblemPending(false, number);
        // A solve of an earlier generation shows nothing: its collection or the window is going away.
        if (SolveShared().generation.IsCurrent(request.generation)) {
            if (DisplayedProblem().currentProblem.load() == &Q) {
                // The busy mark goes down once the move stands, as after every solve that has reported for the
                // displayed problem: a return to the game meanwhile raised it, and it hides the moves made.
                if (!result.empty())
                    (void)AnimateMoveOnBoard(Q, displayed, result.front(), KeyMoveAnimationPauseMs(), request.generation,
                                             &SolveShared().displayedProblemBusy);
            } else {
                TellOtherProblem(Q, before, result);
            }
        }
    } catch (const ChessException& e) {
        MarkProblemPending(false, number);
        TellError(Q, CStrToWideViaString(e.m_strMessage.c_str()), true);
    } catch (const std::string& e) {
        MarkProblemPending(false, number);
        TellError(Q, NarrowToWide(e), false);
    } catch (const std::wstring& e) {
        MarkProblemPending(false, number);
        TellError(Q, e, false);
    } catch (...) {
        MarkProblemPending(false, number);
    }
    SolveShared().freePlayMove.End();
    // The move is written against the position it was chosen in, the animated move's parent: when
    // another problem is displayed meanwhile, its board would give the wrong man and capture mark.
    if (!result.empty() && bHasBefore)
        SetStatusText(CStrToWideViaString(MoveTextFrom(before, result.front()).c_str()));
    else
        SetStatusText(L"");
    RepaintMainWindow(false);
}
