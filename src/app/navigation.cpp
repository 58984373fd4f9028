#include "app/navigation.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include "app/change_history.h"
#include "app/collection_questions.h"
#include "app/displayed_problem.h"
#include "app/precalc_commands.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "engine/shell/solve.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// Read and set without a lock: every navigation and new-problem command runs
// on the UI thread, which is the only one that touches it.
bool g_navigating = false;

// Clears the navigation-in-progress flag on every way out.
struct TNavigationScope {
    bool entered = false;
    TNavigationScope()
    {
        if (g_navigating)
            return;
        g_navigating = true;
        entered = true;
    }
    ~TNavigationScope()
    {
        if (entered)
            g_navigating = false;
    }
};

// The navigation message belongs to the one navigation its caller asked for:
// it is emptied on every way out, also when the navigation was turned away or
// cancelled, so that a later navigation never shows it beside another problem.
struct TNavigationMessageScope {
    TNavigationMessageScope() = default;
    TNavigationMessageScope(const TNavigationMessageScope&) = delete;
    TNavigationMessageScope& operator=(const TNavigationMessageScope&) = delete;
    ~TNavigationMessageScope() { DisplayedProblem().navigationMessage.clear(); }
};

enum class TPendingAnswer { Stopped, KeepRunning, Cancel, NotPending };

TPendingAnswer AskAboutPendingSolve(bool bAlwaysAsk)
{
    if (!IsCurrentProblemPending())
        return TPendingAnswer::NotPending;
    if (!bAlwaysAsk && IsProblemComboOpen())
        return TPendingAnswer::KeepRunning;
    const int answer = ShowMessageBox(
        MainWindowOrNull(),
        SelectTextByLanguage(L"Trwa poszukiwanie mata. Czy chcesz zatrzymać to zadanie?",
                             L"Search for mate pending. Do you want to stop this task?",
                             L"Триває пошук мату. Бажаєте зупинити це завдання?"),
        SelectTextByLanguage(L"Nawigacja między problemami", L"Navigation between problems", L"Навігація між задачами"),
        wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return TPendingAnswer::Cancel;
    if (answer == wxYES) {
        StopSolving();
        return TPendingAnswer::Stopped;
    }
    return TPendingAnswer::KeepRunning;
}

// The progress panel painted at once (the release below may take a while).
void PaintProgressPanelNow()
{
    const TPanelRect rect = SolveShared().status.Lock()->m_panelRect;
    wxWindow* window = MainWindowOrNull();
    if (!window || rect.right < rect.left || rect.bottom < rect.top)
        return;
    window->RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1), true);
    window->Update();
}

// The old problem's engine data released before another problem is shown.
void ReleaseEngineData(bool bClearStatusAfter)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    SetStatusText(SelectTextByLanguage(L"Usuwanie danych tymczasowych z pamięci...",
                                       L"Removing temporary data from memory...",
                                       L"Видалення тимчасових даних з пам'яті..."));
    PaintProgressPanelNow();
    if (problem) {
        problem->GetTemporaryRegister()->Clear(0, false);
        problem->ClearNodeCountCache();
    }
    // Precalculated data is shared by every solve and by a generation or
    // verification: it goes only when none of them runs.
    if (!IsAnySolvePending() && !IsPrecalcWorkRunning()) {
        const auto hold = SolveShared().status.Hold();
        TGlobalRegisterManager::Instance().Reset(false);
    }
    SetStatusText(bClearStatusAfter ? std::wstring() : DisplayedProblem().navigationMessage);
}

void WaitForMoveAnimation()
{
    // The UI thread serves its messages while the animation, which needs them, plays its move, asleep in
    // the toolkit's event wait between them: the move is played by a task the animation posts to this
    // thread, and its end (on an error too) wakes it.
    (void)ServeWindowUntil([] { return !SolveShared().board.IsMoveBeingPlayed(); });
    SolveShared().mainVariantPlay.End();
}

// The problem made current, its visit recorded, its state remembered.
void MakeCurrent(TChessProblem* problem, bool bRecord)
{
    SetCurrentProblem(problem);
    if (bRecord)
        PushNavigationHistory(problem->GetNumber());
    ClearChangeHistories();
    SetStatusText(DisplayedProblem().navigationMessage);
    // The position after the last solve's first key is dropped; a solve of
    // the problem that still runs writes it from its own thread, so it is
    // left to that solve.
    if (!IsCurrentProblemPending())
        problem->m_pPositionAfterKey.reset();
    RememberCurrentProblemState(false);
}

// A new problem with the two kings (e1, e8), inserted under the number and made current.
TChessProblem* InsertNewProblem(std::int32_t number, bool bRecord)
{
    TChessProblem* problem = NewTwoKingsProblem(number);
    TChessboard* start = problem->GetStartPosition();
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.m_problems[number] = problem;
    }
    // Made current once the lock is let go: that takes the status lock, and a solve thread holding it
    // takes the found-so-far lock, under which another takes this one (three threads would deadlock).
    SetCurrentProblem(problem);
    if (bRecord)
        PushNavigationHistory(number);
    SetDisplayedPosition(start, false);
    SetPositionSettingMode(true);
    RememberCurrentProblemState(true);
    return problem;
}

// The problem after (or before) the current one in number order; wraps
// backwards only. Null after the last.
TChessProblem* NeighbourProblem(bool bNext)
{
    TCriticalSectionLock lock(g_collectionLock);
    auto& problems = g_openCollection.m_problems;
    if (problems.empty())
        return nullptr;
    auto it = problems.find(DisplayedProblem().currentProblemNumber.load());
    if (bNext) {
        if (it == problems.end())
            return nullptr;
        for (++it; it != problems.end(); ++it)
            if (it->second)
                return it->second;
        return nullptr;
    }
    while (it != problems.begin()) {
        --it;
        if (it->second)
            return it->second;
    }
    for (auto last = problems.rbegin(); last != problems.rend(); ++last)
        if (last->second)
            return last->second;
    return nullptr;
}

// The current problem shown on the board; with the main variant shown, a
// caller that keeps the status text (the collection search names what it
// found there) passes bClearStatus false.
void DisplayCurrentProblem(bool bClearStatus)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    TChessboard* shown = problem->GetCurrentPosition();
    // While the problem is solved the window's copy of its start position
    // stands for it: the problem's record names the start position itself,
    // which the solve reads and writes, so the window validates only its copy.
    if (shown == problem->GetStartPosition())
        shown = ShownStartPosition(problem);
    if (problem->GetType() != 4 && (!shown || shown == ShownStartPosition(problem))) {
        shown = ShownStartPosition(problem);
        if (!IsCurrentProblemPending()) {
            // Given its plies, its men counted for the heuristics and its counters reset. An invalid
            // start is shown as it is (the solve says why): thrown on, it would end the program.
            try {
                SetDepthAndValidateStart(*shown, static_cast<WORD>(problem->m_shPlies), true, nullptr);
            } catch (const ChessException&) {
            }
        }
    }
    if (!shown)
        shown = ShownStartPosition(problem);
    SetDisplayedPosition(shown, false);
    if (Settings().showMainVariant && shown->TryValidatePosition(false) && GetDisplayHooks().displayMainVariant)
        GetDisplayHooks().displayMainVariant(bClearStatus);
    if (GetDisplayHooks().reapplyProgressPanelSize)
        GetDisplayHooks().reapplyProgressPanelSize();
    RepaintMainWindow(false);
}

// The enlarged progress panel takes the new problem's height; the window is
// repainted either way.
void ResizePanelAndRepaint()
{
    if (GetDisplayHooks().reapplyProgressPanelSize)
        GetDisplayHooks().reapplyProgressPanelSize();
    RepaintMainWindow(false);
}

void ResetVariantSelection()
{
    if (GetDisplayHooks().resetVariantSelection)
        GetDisplayHooks().resetVariantSelection();
}

// The variant box acts on the problem it was opened for: it never stays open
// beside another.
void CloseVariantBox()
{
    if (GetDisplayHooks().closeVariantCombo)
        GetDisplayHooks().closeVariantCombo();
}

} // namespace

TChessProblem* NewTwoKingsProblem(std::int32_t number)
{
    auto* problem = new TChessProblem;
    problem->m_nNumber = number;
    TChessboard* start = problem->GetStartPosition();
    start->PutPiece(MakeSquare(4, 0), WHITE_KING);
    start->PutPiece(MakeSquare(4, 7), BLACK_KING);
    start->m_shPliesLeft = start->m_shPliesAtStart = problem->m_shPlies;
    start->TryValidatePosition(true);
    return problem;
}

namespace {

// What is settled before the current problem is left for another or for a new
// one: the inline editors close, the user answers about a running solve and
// about unsaved changes. False when the user cancelled.
bool PrepareToLeaveProblem(bool bForNewProblem)
{
    CloseDescriptionEditor(false);
    CloseCommentEditor(false);
    ShowMovesMadeTab();
    const TPendingAnswer pending = AskAboutPendingSolve(bForNewProblem);
    if (pending == TPendingAnswer::Cancel)
        return false;
    const bool bNoDiscard = pending == TPendingAnswer::KeepRunning;
    if (!bNoDiscard)
        ReleaseEngineData(bForNewProblem);
    if (!bForNewProblem)
        SetPositionSettingMode(false);
    // Any answer but "go on" ends the command: after No on a new, never saved problem (255) that
    // problem is gone and the last one shown, and no other new problem is made in its place.
    if (AskSaveChangesOfProblem(bNoDiscard) != 0)
        return false;
    WaitForMoveAnimation();
    return true;
}

} // namespace

void NavigateToProblem(std::int32_t target, bool bAbsolute, bool bRecord, bool bVariant)
{
    const TNavigationMessageScope message;
    TNavigationScope scope;
    if (!scope.entered || !PrepareToLeaveProblem(false))
        return;

    bool bCreated = false;
    if (bAbsolute) {
        if (target != DisplayedProblem().currentProblemNumber.load()) {
            TChessProblem* problem = nullptr;
            {
                TCriticalSectionLock lock(g_collectionLock);
                const auto it = g_openCollection.m_problems.find(target);
                if (it != g_openCollection.m_problems.end())
                    problem = it->second;
            }
            if (problem)
                MakeCurrent(problem, bRecord);
        }
    } else {
        if (IsProblemComboOpen())
            CloseProblemCombo();
        CloseTagCombo();
        CloseVariantBox();
        TChessProblem* neighbour = NeighbourProblem(target >= 0);
        if (neighbour) {
            MakeCurrent(neighbour, bRecord);
        } else if (target >= 0) {
            SetStatusText(DisplayedProblem().navigationMessage);
            const int answer = ShowMessageBoxByLanguage(
                MainWindowOrNull(),
                SelectTextByLanguage(L"To jest ostatni problem.\nCzy chcesz utworzyć nowy?",
                                     L"This is the last problem.\nDo you want to create a new one?",
                                     L"Це остання задача.\nБажаєте створити нову?"),
                TCaption::Question, wxYES_NO);
            if (answer == wxYES) {
                InsertNewProblem(DisplayedProblem().currentProblemNumber.load() + 1, bRecord);
                bCreated = true;
                ResizePanelAndRepaint();
                // Both sides, as for every new problem: a redo step left from the old problem
                // would write that problem's position, description and variants over the new one.
                ClearChangeHistories();
            }
        }
    }
    if (!bCreated)
        DisplayCurrentProblem(bVariant);
    ResetVariantSelection();
    SolveShared().displayedProblemBusy.Set(IsCurrentProblemPending());
}

void NewProblemCommand()
{
    TNavigationScope scope;
    if (!scope.entered || !PrepareToLeaveProblem(true))
        return;
    InsertNewProblem(GetLastProblemNumber() + 1, true);
    ResizePanelAndRepaint();
    ClearChangeHistories();
    ResetVariantSelection();
    SolveShared().displayedProblemBusy.Lower();
}

void NewFreePlayProblemCommand()
{
    CloseDescriptionEditor(false);
    CloseCommentEditor(false);
    if (AskSaveChangesOfProblem(false) != 0)
        return;
    auto* problem = new TChessProblem;
    problem->m_nNumber = GetLastProblemNumber() + 1;
    TChessboard* start = problem->GetStartPosition();
    SetupInitialPosition(*start);
    start->m_shPliesLeft = start->m_shPliesAtStart = 255;
    problem->m_byType = 4;
    problem->m_shPlies = problem->m_shStartPlies = 255;
    start->TryValidatePosition(true);
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.m_problems[problem->m_nNumber] = problem;
    }
    // The game is no visit of the navigation history: history back and forward step over it.
    SetCurrentProblem(problem);
    SetDisplayedPosition(start, false);
    SetPositionSettingMode(true);
    RememberCurrentProblemState(true);
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

bool GoToProblemNumberText(const std::wstring& text)
{
    const std::string digits = WideToNarrow(text.substr(0, 30));
    std::int32_t number = 0;
    try {
        number = std::stoi(digits);
    } catch (...) {
        number = 0;
    }
    {
        TCriticalSectionLock lock(g_collectionLock);
        const auto it = g_openCollection.m_problems.find(number);
        if (it == g_openCollection.m_problems.end() || !it->second)
            return false;
    }
    NavigateToProblem(number, true, true, true);
    CloseProblemCombo();
    CloseTagCombo();
    CloseVariantBox();
    return true;
}

void NavigateHistoryBack()
{
    const std::int32_t number = DisplayedProblem().StepNavigationBack();
    if (number != -1)
        NavigateToProblem(number, true, false, true);
}

void NavigateHistoryForward()
{
    const std::int32_t number = DisplayedProblem().StepNavigationForward();
    if (number != -1)
        NavigateToProblem(number, true, false, true);
}

bool ConfirmQuitWithPendingSolves()
{
    if (!IsAnySolvePending() && !SolveShared().regression.IsActiveOrThreadBusy())
        return true;
    std::size_t count = 0;
    {
        count = SolveShared().pending.Count();
    }
    const std::wstring n = std::to_wstring(count);
    return ShowMessageBoxByLanguage(
               MainWindowOrNull(),
               SelectTextByLanguage(L"Rozwiązywanie problemów w toku (" + n + L").\nCzy na pewno chcesz opuścić program?",
                                    L"Search for solution is pending for " + n +
                                        L" problem(s).\nAre you sure you want to quit?",
                                    L"Пошук розв'язку триває для " + n + L" задач(і).\nВи впевнені, що бажаєте вийти?"),
               TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
}

bool ConfirmCloseProgram()
{
    if (AskSaveChangesOfProblem(false) == 1)
        return false;
    return ConfirmQuitWithPendingSolves();
}
