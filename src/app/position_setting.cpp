#include "app/position_setting.h"

#include <cstring>
#include <functional>

#include <wx/msgdlg.h>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/precalc_commands.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/position_utilities.h"
#include "app/positions_of_type.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"
#include "engine/shell/solve.h"

namespace {

int AskOkCancel(const std::wstring& text)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Question, wxOK | wxCANCEL | wxICON_QUESTION);
}

// A whole-board edit may not change a problem that is solved or whose lines
// are being played on the board.
bool IsPositionEditRefused()
{
    return IsCurrentProblemPending() || SolveShared().mainVariantPlay.IsActive() ||
           SolveShared().variantPresentation.IsActive();
}

void BindSolvedRegister(TChessProblem& problem)
{
    if (TChessboardRegister<bool>* reg = problem.GetSolvedSubproblemsRegister())
        reg->SetProblemPosition(*problem.GetStartPosition(), &problem.m_bRegisterFilesPending);
}

// The plies a start position is validated with: the stipulation's, made odd.
WORD SetPositionPlies(const TChessProblem& problem)
{
    return static_cast<WORD>(((problem.m_shPlies + 1) & ~1) - 1);
}

// Validates the position as the start of a problem of that many plies and shows
// what is wrong; false then.
bool ValidateStartShowingError(TChessboard& start, WORD plies)
{
    try {
        SetDepthAndValidateStart(start, plies, true, nullptr);
        return true;
    } catch (const ChessException& e) {
        ShowErrorBox(MainWindowOrNull(), e.m_strMessage);
    } catch (const std::string& text) {
        ShowErrorBox(MainWindowOrNull(), text);
    } catch (const std::wstring& text) {
        ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Error, wxOK | wxICON_WARNING);
    }
    return false;
}

// Leaves the mode: the start position gets the stipulation's plies (made odd)
// and is validated. A position that is not legal is reported and the mode is
// left all the same; the answer is false then, so that no solve starts on it.
bool LeaveSettingMode(TChessProblem& problem)
{
    TChessboard* start = problem.GetStartPosition();
    const bool bValid = ValidateStartShowingError(*start, SetPositionPlies(problem));
    SetPositionSettingMode(false);
    BindSolvedRegister(problem);
    // Not an empty status line: the left position's material and stored value, as after every change of the board.
    ShowPrecalcDataForDisplayedPosition(*start);
    RepaintMainWindow(false);
    RequestMenuRefresh();
    if (DisplayedProblem().variantPresentationCount.load() == 0 && !IsProblemComboOpen() &&
        GetDisplayHooks().startTablebaseQuery)
        GetDisplayHooks().startTablebaseQuery(*start);
    return bValid;
}

void EnterSettingMode(TChessProblem& problem)
{
    SetPositionSettingMode(true);
    ClearCurrentRedoMoves();
    TChessboard* start = problem.GetStartPosition();
    if (problem.GetType() == 4) {
        const int answer = AskOkCancel(SelectTextByLanguage(
            L"Czy na pewno chcesz rozpocząć edycję bieżącej pozycji?\n(wszystkie wykonane dotąd ruchy zostaną utracone)",
            L"Do you really want to start editting current position?\n(all the moves made so far will be lost in such "
            L"case)",
            L"Ви дійсно бажаєте почати редагування поточної позиції?\n(усі зроблені ходи буде втрачено)"));
        if (answer == wxOK) {
            const TChessboard* current = DisplayedProblem().displayedPosition.load();
            if (current && current != start)
                std::memcpy(start->m_aBoard, current->m_aBoard, 64);
            start->TryValidatePosition(true);
            SetDisplayedPosition(start, false);
        }
    } else {
        SetDisplayedPosition(start, false);
    }
    ShowPrecalcDataForDisplayedPosition(*start);
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

// What the whole-board edits share before they change the board: refusal, question, change record.
bool PrepareWholeBoardEdit(const wchar_t* question)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    if (IsPositionEditRefused()) {
        ShowMessageBox(MainWindowOrNull(), L"Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                       L"Informacja", wxOK | wxICON_INFORMATION);
        return false;
    }
    if (DisplayedProblem().displayedPosition.load() != problem->GetStartPosition()) {
        if (AskOkCancel(question) != wxOK)
            return false;
        ReturnToStartPosition();
        SetStatusText(L"");
    }
    ClearCurrentRedoMoves();
    RecordProblemChange(*problem->GetStartPosition(), true, nullptr, nullptr);
    return true;
}

void FinishWholeBoardEdit(TChessProblem& problem)
{
    TChessboard* start = problem.GetStartPosition();
    start->TryValidatePosition(true);
    BindSolvedRegister(problem);
    if (DisplayedProblem().displayedPosition.load() != start)
        SetDisplayedPosition(start, false);
    // The status shows the edited position's material and stored value, as after every change of the board.
    ShowPrecalcDataForDisplayedPosition(*start);
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void WholeBoardEdit(const wchar_t* question, const std::function<void(TChessProblem&)>& edit)
{
    if (!PrepareWholeBoardEdit(question))
        return;
    TChessProblem& problem = *DisplayedProblem().currentProblem.load();
    edit(problem);
    FinishWholeBoardEdit(problem);
}

// The start position shown again with every move taken back into the redo list (while the problem is
// solved, the window's copy of it).
void BackToStart(TChessProblem& problem)
{
    ReturnToStartPosition();
    SetStatusText(L"");
    if (DisplayedProblem().displayedPosition.load() != ShownStartPosition(&problem))
        SetDisplayedPosition(problem.GetStartPosition(), false);
}

// A change between direct mate and selfmate: the stipulation is rewritten and the engine's data forgotten.
bool ChangesEngineData(int oldType, int newType)
{
    return (oldType == 2 && newType == 1) || (oldType == 1 && newType == 2);
}

void ForgetEngineData(TChessProblem& problem)
{
    if (auto* reg = problem.GetTemporaryRegister())
        reg->Clear(0, false);
    // The precalculated registers are shared by every solve and by a generation or verification; the
    // release frees them whatever holds them, so that one of these still reading them would read freed
    // memory. They go only when none of these runs.
    if (!IsAnySolvePending() && !IsPrecalcWorkRunning())
        TGlobalRegisterManager::Instance().Reset(false);
}

// The plies a type gives the start position, written where the window shows it: while the problem is solved
// that is the window's copy, since the solve thread works in the start position itself. The start position
// takes them too once no solve of the problem is pending, so that they stand when the copy, which may
// outlast the solve for a moment, goes.
void SetStartPlies(TChessProblem& problem, WORD plies)
{
    TChessboard* shown = ShownStartPosition(&problem);
    shown->m_shPliesAtStart = shown->m_shPliesLeft = plies;
    TChessboard* start = problem.GetStartPosition();
    if (start != shown && !IsCurrentProblemPending())
        start->m_shPliesAtStart = start->m_shPliesLeft = plies;
}

} // namespace

bool IsSettingAtStart()
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    return IsPositionSettingMode() && problem &&
           DisplayedProblem().displayedPosition.load() == problem->GetStartPosition();
}

bool TogglePositionSettingMode()
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    if (IsCurrentProblemPending()) {
        InformUser(SelectTextByLanguage(L"Narzędzie jest niedostępne, gdy trwa analiza pozycji",
                                    L"The tool is unavailable when engine is analysing a position",
                                    L"Інструмент недоступний, поки рушій аналізує позицію"));
        return !IsSettingAtStart();
    }
    if (IsSettingAtStart())
        return LeaveSettingMode(*problem);
    EnterSettingMode(*problem);
    return false;
}

bool ChangeStipulation(int deltaMoves)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || !IsSettingAtStart() || IsCurrentProblemPending()) {
        InformUser(SelectTextByLanguage(
            L"Narzędzie do zmiany warunku (długości analizy) jest obecnie niedostępne.\n\nPrzełącz się w tryb "
            L"ustawiania pozycji (narzędzie 'ręka' w prawym dolnym rogu szachownicy - jest dostępne, gdy nie trwa "
            L"analiza pozycji)",
            L"Tool to change stipulation (length of analysis) is currently unavailable.\n\nSwitch to position "
            L"setting mode (tool 'hand' in right bottom of chessboard - it is available when position analysis is "
            L"not pending)",
            L"Інструмент зміни умови (довжини аналізу) зараз недоступний.\n\nПерейдіть у режим встановлення позиції "
            L"(інструмент 'рука' в правому нижньому куті дошки - він доступний, коли аналіз позиції не триває)"));
        return false;
    }
    RecordProblemChange(*problem->GetStartPosition(), true, nullptr, nullptr);
    AddToStipulation(*problem, deltaMoves);
    if (GetDisplayHooks().reapplyProgressPanelSize)
        GetDisplayHooks().reapplyProgressPanelSize();
    RepaintMainWindow(false);
    return true;
}

void ShiftPieces(int delta)
{
    WholeBoardEdit(L"Operacja będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?",
                   [delta](TChessProblem& problem) { ShiftStartPosition(problem, delta); });
}

void RotatePosition90()
{
    WholeBoardEdit(L"Obrót będzie wykonany na pozycji startowej problemu. Czy chcesz kontynuować?",
                   [](TChessProblem& problem) { RotateStartPosition90(problem); });
}

void SwapColours()
{
    WholeBoardEdit(L"Zmiana będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?",
                   [](TChessProblem& problem) { SwapColoursOfStartPosition(problem); });
}

void ChangeProblemType(int newType)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || (newType != 1 && newType != 2))
        return;
    // A change between direct mate and selfmate is not made while the problem is solved: it would rewrite
    // the stipulation under the solve, clear the temporary register the solve works in and free the
    // precalculated registers it reads.
    if (ChangesEngineData(problem->GetType(), newType) && IsCurrentProblemPending())
        return;
    BackToStart(*problem);
    if (newType == 1) {
        if (ChangesEngineData(problem->GetType(), newType)) {
            problem->SetMateMoves(problem->m_shPlies / 2);
            ForgetEngineData(*problem);
        }
        // Written only when it changes: a solve of the problem may be reading it.
        if (problem->m_byType != 1)
            problem->m_byType = 1;
        SetStartPlies(*problem, static_cast<WORD>((problem->m_shPlies + 1) / 2 * 2 - 1));
    } else {
        if (ChangesEngineData(problem->GetType(), newType)) {
            problem->SetSelfmateMoves((problem->m_shPlies + 1) / 2);
            ForgetEngineData(*problem);
        }
        // Written only when it changes: a solve of the problem may be reading it.
        if (problem->m_byType != 2)
            problem->m_byType = 2;
        SetStartPlies(*problem, static_cast<WORD>((problem->m_shPlies & ~1) + 1));
    }
    RepaintMainWindow(false);
    RequestMenuRefresh();
}
