/*
 * Carries out the main window's commands by looking up an id in one map from id to handler.
 * RunTableCommand first takes out the range of stored variant ids, then searches Commands(), which
 * builds the map on its first call and returns that same map afterwards. The handlers are small
 * lambdas that mostly forward to other units with fixed flags. Those that need the board view, the
 * displayed problem or the layout receive the window when they run, so the map holds no window.
 * Commands that need a check, a question or several steps have helpers above the table.
 */
#include "app/command_table.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <type_traits>

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "app/board_gestures.h"
#include "app/board_painter.h"
#include "app/change_history.h"
#include "app/clipboard_commands.h"
#include "app/heuristics_request.h"
#include "app/inline_editors.h"
#include "app/position_setting.h"
#include "app/stored_variants.h"
#include "app/collection_commands.h"
#include "app/about_window.h"
#include "app/description_links.h"
#include "app/external_programs.h"
#include "app/find_dialog.h"
#include "app/global_register_status.h"
#include "app/displayed_problem.h"
#include "app/fen_check.h"
#include "app/language_texts.h"
#include "app/main_window_services.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/options_dialog.h"
#include "app/position_utilities.h"
#include "app/positions_of_type.h"
#include "app/precalc_commands.h"
#include "app/regression_run.h"
#include "app/register_and_position_checks.h"
#include "app/save_temp_register_dialog.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/sort_indications_dialog.h"
#include "app/status_text.h"
#include "app/ui_dispatch.h"
#include "app/undo_redo.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "registers/temporary/aggregated_register.h"
#include "resources/ids.h"

namespace {

// Runs an undo or a redo of a change; when it put other men on the start position, the status
// shows the material and the stored value of the board, as after every other edit of the board:
// left alone, it would go on giving the count and value of the board the step replaced.
void ShowingTheBoardsMaterial(void (*step)())
{
    // The start position and a copy of its 64 squares are taken before the step, since the step
    // changes the board in place and nothing would be left to compare with.
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* start = problem ? problem->GetStartPosition() : nullptr;
    std::array<BYTE, 64> before{};
    if (start)
        std::copy(std::begin(start->m_aBoard), std::end(start->m_aBoard), before.begin());
    step();
    TChessboard* shown = DisplayedProblem().displayedPosition.load();
    // The order of the tests matters: the squares behind the old pointer are read again only once
    // the displayed position is known to be that same object. Nothing is refreshed when a later
    // position is shown, when an analysis is pending, or when the step left the men as they were,
    // as a change of something other than the board does.
    if (!start || shown != start || IsCurrentProblemPending() ||
        std::equal(before.begin(), before.end(), std::begin(start->m_aBoard)))
        return;
    ShowPrecalcDataForDisplayedPosition(*shown);
    RepaintMainWindow(false);
}

// Gives the lowest or highest problem number of the open collection, or -1 when it is empty. With
// problems 3, 7 and 12 the result is 3 for the first and 12 for the last. The lock covers just the
// reading; the number is returned by value, so the caller needs no lock to use it.
std::int32_t EdgeProblemNumber(bool bLast)
{
    TCriticalSectionLock lock(g_collectionLock);
    const auto& problems = g_openCollection.m_problems;
    if (problems.empty())
        return -1;
    return bLast ? problems.rbegin()->first : problems.begin()->first;
}

void NavigateToEdge(bool bLast)
{
    // The collection lock is already released here, so the navigation does not run under it. The
    // test lets 0 through as a number and stops at the -1 of an empty collection. The first true
    // marks the number as a problem's own number; the next and previous commands pass false there
    // with a step of 1 or -1.
    const std::int32_t number = EdgeProblemNumber(bLast);
    if (number >= 0)
        NavigateToProblem(number, true, true, true);
}

// Commands 255-257 of the menu of an entry of the line under analysis.
void ReorderAnalysedEntry(const TAnalysisMenuEntry& entry, std::uint8_t action)
{
    // The action is 0 to skip the entry, 1 to swap it with the next one and 2 to move it to the
    // end, as the three popup commands in the table pass it.
    ReorderFirstMoveAnalysis(entry.level, entry.branchId, action);
}

// Empties the displayed problem's temporary register and, with it, the cached node counts. The
// user is asked only while an analysis is pending; closing the box or choosing Cancel leaves both
// untouched, because anything but wxOK returns.
void ClearTemporaryRegisterCommand(TDisplayedProblem& displayed)
{
    TChessProblem* problem = displayed.currentProblem.load();
    if (!problem)
        return;
    if (IsCurrentProblemPending() &&
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Analiza w toku. Czy na pewno usunąć dane tymczasowe z pamięci?",
                                                      L"Analysis pending. Are you sure you want to delete temporary "
                                                      L"data from memory?",
                                                      L"Аналіз триває. Ви впевнені, що бажаєте видалити тимчасові дані "
                                                      L"з пам'яті?"),
                                 TCaption::Question, wxOK | wxCANCEL) != wxOK) // a question with no icon
        return;
    problem->GetTemporaryRegister()->Clear(0, false);
    problem->ClearNodeCountCache();
}

void CheckFENCodesCommand()
{
    // The extension "*" makes the dialog's filter offer files of every kind. An empty path means
    // the user cancelled, and then no check is started.
    const std::wstring path = ShowOpenFileDialog(L"*");
    if (!path.empty())
        CheckFENCodesOfFile(path);
}

void ShowThreadsHelp()
{
    // The three texts are given in the order Polish, English, Ukrainian, as in the other calls of
    // SelectTextByLanguage here; a new text has to keep that order.
    ShowMessageBoxByLanguage(
        MainWindowOrNull(),
        SelectTextByLanguage(
            L"Naciśnij u dołu niebieski przycisk ze szpulką, aby zmniejszyć liczbę wątków lub u góry, aby zwiększyć "
            L"liczbę wątków, w których  szukany będzie mat.\n\nLiczba wątków będzie miała kolor pomarańczowy, jeśli "
            L"będzie zgodna z ilością procesorów/rdzeni w Twoim komputerze.\nKolor zielony oznaczać będzie, że liczba "
            L"wątków jest mniejsza niż liczba rdzeni, więc poszukiwanie mata nie zabierze całej mocy procesora (może "
            L"to nieco zakłócać włączony scheduler; wtedy lepiej posłużyć się koligacją procesorów: menu Priorytet)."
            L"\n\nOtwórz okno opcji programów, aby móc także dostosować ilość poziomów analizy wielowątkowej "
            L"(standardowo takie rozgałęzienie jest wykonywane tylko dla pierwszego ruchu, chyba że komputer posiada "
            L"przynajmniej sześciordzeniowy procesor - wtedy wybierane są domyślnie dwa poziomy wielowątkowej analizy)",
            L"Click the button with the thread icon at its bottom to decrease number of engine threads or at its top "
            L"in order to increase number of engine threads.\n\nOpen Options dialog box to be able to change also "
            L"number of levels of multithreading (by default only various possibilities of the first move are "
            L"analyzed in parallel, unless your processor has at least 6 cores - in such case two levels of "
            L"multithreading are selected by default)",
            L"Клацніть кнопку зі значком потоків унизу, щоб зменшити кількість потоків рушія, або вгорі, щоб її "
            L"збільшити.\n\nВідкрийте вікно параметрів, щоб змінити також кількість рівнів багатопотоковості (типово "
            L"паралельно аналізуються лише варіанти першого ходу, якщо процесор не має щонайменше 6 ядер - тоді "
            L"типово вибираються два рівні багатопотокового аналізу)"),
        TCaption::Information, wxOK | wxICON_INFORMATION);
}

// The variant the displayed moves follow further than the main variant (the
// one the rename command renames), or an empty name.
std::wstring VariantToRename(TDisplayedProblem& displayed)
{
    // Without a problem or a displayed position there are no moves to match, and the empty name
    // tells the caller to open no box.
    TChessProblem* problem = displayed.currentProblem.load();
    const TChessboard* position = displayed.displayedPosition.load();
    if (!problem || !position)
        return {};
    const auto& redo = displayed.redoLists[problem->m_nNumber].moves;
    const TProblemVariant* best = nullptr;
    // Both lengths are measured with the same position and redo moves, so they can be compared.
    // The comparison is strict: a variant matching 6 moves against 4 of the main variant gives its
    // name, while 4 against 4 counts as the main variant and gives an empty name. The pointer is
    // tested first, as it stays null when no variant matches.
    const auto longest = LongestVariantMatch(*problem, *position, redo, &best);
    return best && longest > MainVariantMatchLength(*problem, *position, redo) ? best->GetName() : std::wstring();
}

void PasteIntoDisplayedProblem(TDisplayedProblem& displayed, bool bMirror)
{
    TChessProblem* problem = displayed.currentProblem.load();
    // The null test comes first; after it, a problem that cannot be made to exist in the
    // collection receives no paste.
    if (!problem || !EnsureCurrentProblemExists())
        return;
    try {
        // Whatever the paste throws, for instance on clipboard text it cannot read, ends in the
        // message below and does not travel on into the event handling that ran the command.
        PasteCommand(*problem, bMirror);
    } catch (...) {
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Błąd wczytywania danych ze schowka",
                                                      L"Error pasting data from clipboard",
                                                      L"Помилка вставлення даних з буфера обміну"),
                                 TCaption::Error, wxOK | wxICON_INFORMATION);
    }
}

// The commands of the board edits, the inline editors, the stored variants
// and the clipboard.
template <class Add>
void AddEditingCommands(Add& add)
{
    using namespace res;
    add({CMD_MOVE_COMMENT}, [] { AddMoveCommentCommand(); });
    add({CMD_MOVE_COMMENT_POPUP}, [](TMainWindowServices& window) {
        // The popup's target is read when the command runs, not when the table is built. With no
        // target set the command does nothing.
        const TCommentTarget& target = window.View().commentTarget;
        if (target.bSet)
            OpenCommentEditor(target.variant, target.index);
    });
    // The tag box serves both commands: 0 opens it to add a tag, 1 to remove one.
    add({CMD_ADD_TAG}, [] { ShowTagCombo(0); });
    add({CMD_REMOVE_TAG}, [] { ShowTagCombo(1); });
    add({CMD_SELECT_NUMBER, ACC_SELECT_NUMBER}, [] {
        // A problem box left open by an earlier command is closed first, so the box shown next is
        // in the mode asked for: 0 to type a number, 1 to pick from the list.
        CloseProblemCombo();
        ShowProblemCombo(0);
    });
    add({CMD_SELECT_FROM_LIST, ACC_SELECT_FROM_LIST}, [] {
        CloseProblemCombo();
        ShowProblemCombo(1);
    });
    add({CMD_EDIT_DESCRIPTION}, [] { OpenDescriptionEditor(); });
    add({CMD_THREADS}, [] { ShowThreadsHelp(); });
    add({CMD_SAVE_MAIN_VARIANT}, [] { SaveMovesAsMainVariant(); });
    // The variant box takes its purpose as a number: 0 saves, 1 shows, 2 animates, 3 removes and 4
    // renames. The commands below must pass the one that fits them.
    add({CMD_SAVE_VARIANT}, [] { ShowVariantCombo(0); });
    add({CMD_SHOW_MAIN_VARIANT}, [] { DisplayMainVariant(true, true, false, true); });
    // The presentation runs on a thread of its own, started with its stop request cleared; the command
    // does not wait for it. The variant's check and the return to the start come first, on this thread.
    add({CMD_ANIMATE_MAIN_VARIANT}, [] { DisplayMainVariant(true, false, true, true); });
    add({CMD_SHOW_VARIANT}, [] { ShowVariantCombo(1); });
    add({CMD_ANIMATE_VARIANT}, [] { ShowVariantCombo(2); });
    add({CMD_STOP_VARIANT_ANIMATION}, [] { StopVariantPresentation(); });
    // The box is given the variant the moves shown follow; with none there is nothing to rename.
    add({CMD_RENAME_VARIANT}, [](TMainWindowServices& window) {
        const std::wstring name = VariantToRename(window.Displayed());
        if (!name.empty())
            ShowVariantCombo(4, name);
    });
    add({CMD_REMOVE_VARIANT}, [] { ShowVariantCombo(3); });
    add({ACC_COPY_FEN}, [](TMainWindowServices& window) { CopyFENCommand(window.View().board, true); });
    add({CMD_COPY_FULL_FEN}, [](TMainWindowServices& window) { CopyFENCommand(window.View().board, false); });
    // An index of -1 means that no progress preview is shown, and the displayed position is
    // copied. During a preview a null position is passed instead, so the copy is taken from what
    // the board view shows. The index is examined at each run, because a preview may come or go
    // between two commands.
    const auto copyShownOrPreview = [](TMainWindowServices& window, bool bWithVariants, bool bWithTags) {
        const TBoardView& board = window.View().board;
        CopyPositionCommand(board,
                            board.progressPreviewIndex == -1 ? window.Displayed().displayedPosition.load() : nullptr,
                            bWithVariants, bWithTags);
    };
    // The helper is captured by value: it is a local of this function, while the handler stays in
    // the table long after the function has returned.
    add({CMD_COPY, ACC_COPY},
        [copyShownOrPreview](TMainWindowServices& window) { copyShownOrPreview(window, true, true); });
    add({CMD_COPY_NO_VARIANTS},
        [copyShownOrPreview](TMainWindowServices& window) { copyShownOrPreview(window, false, true); });
    add({CMD_COPY_NO_VARIANTS_NO_TAGS},
        [copyShownOrPreview](TMainWindowServices& window) { copyShownOrPreview(window, false, false); });
    // The position is null whatever the preview index says, as the command belongs to the analysis
    // popup and not to the displayed position.
    add({CMD_ANALYSIS_COPY_POSITION},
        [](TMainWindowServices& window) { CopyPositionCommand(window.View().board, nullptr, true, true); });
    add({CMD_ANALYSIS_COPY_FEN}, [](TMainWindowServices& window) { CopyAnalysedMoveFENCommand(window.View().board); });
    add({CMD_COPY_MOVES_FULL}, [] { CopyMovesMadeCommand(false); });
    add({CMD_COPY_MOVES_SHORT}, [] { CopyMovesMadeCommand(true); });
    add({CMD_COPY_VARIANTS_FULL}, [] { CopyVariantsCommand(false); });
    add({CMD_COPY_VARIANTS_SHORT}, [] { CopyVariantsCommand(true); });
    add({CMD_PASTE, ACC_PASTE},
        [](TMainWindowServices& window) { PasteIntoDisplayedProblem(window.Displayed(), false); });
    add({CMD_PASTE_MIRROR}, [](TMainWindowServices& window) { PasteIntoDisplayedProblem(window.Displayed(), true); });
    // Positions of the displayed position's type in the precalculated data.
    add({CMD_NEXT_POSITION_OF_TYPE}, [] { GoToAdjacentPositionOfType(+1); });
    add({CMD_PREVIOUS_POSITION_OF_TYPE}, [] { GoToAdjacentPositionOfType(-1); });
    add({CMD_POSITION_INFORMATION}, [] { ShowPositionInfo(); });
    // The clipboard is read at the moment of the command, so the text pasted is the latest one
    // copied.
    add({CMD_PASTE_POSITION_BY_INDEX}, [] { PastePositionOfTypeByIndex(GetClipboardTextAnsi()); });
    add({CMD_MAX_MATE_NEXT}, [] { FindMaxMateOfType(false); });
    add({CMD_MAX_MATE_PREVIOUS}, [] { FindMaxMateOfType(true); });
}

// The owner of the dialogs opened from the table. It is null when there is no application object
// or no top window, so callers must accept a null owner.
wxWindow* CommandOwner() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

// A command runs for the window it came from.
using TCommandMap = std::map<int, std::function<void(TMainWindowServices&)>>;

// The map is a static local: the language has it built once, on the first call, even if two
// threads arrive together. It is const from then on, so lookups need no lock.
const TCommandMap& Commands()
{
    using namespace res;
    static const TCommandMap commands = [] {
        // The helper below fills this local map through a reference. That is sound because the
        // helper is used only while the map is being built; the stored handlers keep copies of
        // what they need and no reference to the map.
        TCommandMap m;
        // Handlers that do not ask for the window leave it aside.
        auto add = [&m](std::initializer_list<int> ids, auto handler) {
            // Each id of the list gets its own copy of the handler, so a menu entry and its
            // accelerator act alike. An id added twice keeps the handler added last, without any
            // warning.
            for (int id : ids) {
                // The choice is made at compile time from the handler's signature. One that
                // accepts the window is stored as it is; one without parameters is wrapped in a
                // lambda that drops the window, so that both fit the map's single function type.
                if constexpr (std::is_invocable_v<decltype(handler)&, TMainWindowServices&>)
                    m[id] = handler;
                else
                    m[id] = [handler](TMainWindowServices&) { handler(); };
            }
        };
        // File
        add({CMD_NEW_FILE}, [] { NewProblemFileCommand(); });
        // The default collection as it is in the program folder: the start-up makes it from its template.
        add({CMD_OPEN_DEFAULT_FILE}, [] { OpenProblemFileCommand(GetDefaultProblemFilePath(), false); });
        add({CMD_OPEN_SAMPLE_FILE}, [] { OpenProblemFileCommand(GetSampleProblemsFilePath(), false); });
        // No path is named here, unlike the two commands above, so the file is left for the user
        // to choose.
        add({CMD_OPEN_FILE, ACC_OPEN_FILE}, [] { OpenProblemFileCommand(std::nullopt, false); });
        // The result is dropped: a write error has been reported by then, and a cancelled save
        // needs no further step.
        add({CMD_SAVE, CMD_SAVE_ALT, ACC_SAVE}, [] { SaveProblemFileCommand(); });
        add({CMD_SAVE_AS}, [] { SaveProblemFileAsCommand(); });
        add({CMD_APPEND_PROBLEMS}, [] { AppendProblemsOfOtherFile(); });
        add({CMD_REMOVE_PROBLEMS_OF_FILE}, [] { RemoveProblemsOfOtherFile(); });
        // Position
        add({CMD_ROTATE_POSITION}, [] { RotatePosition90(); });
        add({CMD_SWAP_COLOURS}, [] { SwapColours(); });
        // Squares are numbered in rows of eight, so a step sideways is 1 and a step up is 8: a man
        // on square 12 goes to 20 with up and to 11 with left.
        for (const auto& [id, delta] : {std::pair{CMD_SHIFT_LEFT, -1}, std::pair{CMD_SHIFT_RIGHT, 1},
                                        std::pair{CMD_SHIFT_UP, 8}, std::pair{CMD_SHIFT_DOWN, -8}})
            add({id}, [delta = delta] { ShiftPieces(delta); });
        // The step is copied into the handler under its own name, since the pairs exist only for
        // the length of this loop while the handlers run much later.
        for (const auto& [id, moves] : {std::pair{CMD_STIPULATION_UP, 1}, std::pair{CMD_STIPULATION_DOWN, -1},
                                        std::pair{CMD_STIPULATION_UP10, 10}, std::pair{CMD_STIPULATION_DOWN10, -10}})
            add({id}, [moves = moves] { ChangeStipulation(moves); });
        add({CMD_POSITION_SETTING}, [] { TogglePositionSettingMode(); });
        // The problem type is passed as a number: 1 for a direct mate, 2 for a selfmate.
        add({CMD_TYPE_DIRECT_MATE}, [] { ChangeProblemType(1); });
        add({CMD_TYPE_SELFMATE}, [] { ChangeProblemType(2); });
        add({CMD_BONUS}, [] { NewFreePlayProblemCommand(); });
        // The editing commands go into the same map through the same helper, so their ids must
        // differ from those added here.
        AddEditingCommands(add);
        add({CMD_UNDO_CHANGE}, [] { ShowingTheBoardsMaterial(UndoProblemChange); });
        add({CMD_REDO_CHANGE}, [] { ShowingTheBoardsMaterial(RedoProblemChange); });
        // Problem
        add({CMD_SOLVE, CMD_BEST_DEFENCE, ACC_SOLVE}, [] { StartSolve(false); });
        // The flag separates the two kinds of solve: false for the plain one, true for all
        // solutions or the thorough defence.
        add({CMD_ALL_SOLUTIONS, CMD_BEST_DEFENCE_THOROUGH, ACC_ALL_SOLUTIONS}, [] { StartSolve(true); });
        // A generation or verification of precalculated data is stopped, paused and resumed through
        // its problem's scheduler state, as a solve is: only while that problem is shown.
        add({CMD_STOP}, [] {
            // The regression run is told to stop before the current solve is, so that the end of
            // the solve does not find the run still going.
            SolveShared().regression.Stop();
            StopSolving();
        });
        add({CMD_SOLVE_SHOW_MAIN_VARIANT, ACC_SOLVE_SHOW_MAIN_VARIANT}, [] {
            // A solve already running is left as it is; in particular it is not turned into a play
            // of the main variant halfway.
            if (IsCurrentProblemPending())
                return;
            // The play is started before the solve, since the solving threads ask whether it is
            // running to decide if they go on with the next move. Shift is read when the command
            // runs and selects the search for all solutions.
            SolveShared().mainVariantPlay.Start();
            StartSolve(IsShiftDown());
        });
        add({CMD_PAUSE}, [] { PauseSolving(false); });
        add({CMD_PAUSE_ONE_THREAD}, [] { PauseSolving(true); });
        add({CMD_RESUME}, [] { ResumeSolving(); });
        add({CMD_MOVE_BACK}, [] { UndoMoves(true, false); });
        add({CMD_REDO_MOVE}, [] { RedoMove(false); });
        // With false as second argument the number is a step from the current problem: 1 forward,
        // -1 back.
        add({CMD_NEXT_PROBLEM, ACC_NEXT_PROBLEM}, [] { NavigateToProblem(1, false, true, true); });
        add({CMD_PREVIOUS_PROBLEM, ACC_PREVIOUS_PROBLEM}, [] { NavigateToProblem(-1, false, true, true); });
        add({CMD_NEW_PROBLEM, ACC_NEW_PROBLEM}, [] { NewProblemCommand(); });
        add({CMD_FIRST_PROBLEM, ACC_FIRST_PROBLEM}, [] { NavigateToEdge(false); });
        add({CMD_LAST_PROBLEM, ACC_LAST_PROBLEM}, [] { NavigateToEdge(true); });
        add({CMD_HISTORY_BACK}, [] { NavigateHistoryBack(); });
        add({CMD_HISTORY_FORWARD}, [] { NavigateHistoryForward(); });
        add({CMD_APPEND_TAGS}, [] { JoinTagSetOfOtherFile(); });
        add({CMD_TYPE_HELPMATE}, [] {});
        // Advanced
        add({CMD_HEURISTICS_AND_SOLVE}, [] {
            // The request comes before the start because the solve looks at it and lowers it;
            // raised afterwards it would concern a later solve.
            RequestHeuristicsDialogForNextSolve();
            StartSolve(false);
        });
        add({CMD_HEURISTICS_AND_ALL_SOLUTIONS}, [] {
            RequestHeuristicsDialogForNextSolve();
            StartSolve(true);
        });
        // This menu command skips at the level of the first moves and for all branches, while the
        // popup commands below act on the one entry the popup was opened for.
        add({CMD_SKIP_FIRST_MOVE}, [] { ReorderFirstMoveAnalysis(kReorderAtFirstMoves, kAllBranches, 0); });
        add({CMD_ANALYSIS_SKIP_MOVE},
            [](TMainWindowServices& window) { ReorderAnalysedEntry(window.View().analysisMenuEntry, 0); });
        add({CMD_ANALYSIS_SWAP_WITH_NEXT},
            [](TMainWindowServices& window) { ReorderAnalysedEntry(window.View().analysisMenuEntry, 1); });
        add({CMD_ANALYSIS_MOVE_TO_END},
            [](TMainWindowServices& window) { ReorderAnalysedEntry(window.View().analysisMenuEntry, 2); });
        add({CMD_CLEAR_TEMP_REGISTER},
            [](TMainWindowServices& window) { ClearTemporaryRegisterCommand(window.Displayed()); });
        add({CMD_CHECK_FEN_CODES_OF_FILE}, [] { CheckFENCodesCommand(); });
        add({CMD_REGRESSION_TEST}, [] { StartRegressionTestCommand(false); });
        add({CMD_QUICK_REGRESSION_TEST}, [] { StartRegressionTestCommand(true); });
        // Finding problems
        add({CMD_FIND, ACC_FIND}, [](TMainWindowServices& window) {
            // The search starts only after OK; leaving the dialog in another way searches nothing.
            if (ShowFindDialog(CommandOwner(), window.FindMemory()) == wxID_OK)
                FindNextOrReport(true, false, false);
        });
        // The three flags stand for a new search, the backward direction and the search for
        // similar positions. Find next passes none of them and so continues the search last begun.
        add({CMD_FIND_NEXT, ACC_FIND_NEXT}, [] { FindNextOrReport(false, false, false); });
        add({CMD_FIND_PREVIOUS, ACC_FIND_PREVIOUS}, [] { FindNextOrReport(false, true, false); });
        add({CMD_FIND_SIMILAR}, [] {
            // The similar positions are set up first, then a new search is begun with the flag
            // that makes it use them.
            FindSimilarPositionsCommand();
            FindNextOrReport(true, false, true);
        });
        // Dialogs and help
        add({CMD_OPTIONS}, [] { ShowOptionsDialog(CommandOwner()); });
        add({CMD_SORT_INDICATIONS}, [](TMainWindowServices& window) {
            // The pointer is loaded once and used for both the test and the dialog; without a
            // displayed problem no dialog opens.
            if (TChessProblem* problem = window.Displayed().currentProblem.load()) {
                ShowSortIndicationsDialog(CommandOwner(), *problem);
                // New indications leave the problem modified: the menus and the window follow.
                RequestMenuRefresh();
                RepaintMainWindow(false);
            }
        });
        add({CMD_ABOUT}, [] { ShowAboutWindow(CommandOwner()); });
        add({CMD_SAVE_TEMP_REGISTER}, [] { SaveTemporaryRegisterCommand(false); });
        add({CMD_SAVE_TEMP_REGISTER_AS}, [] { SaveTemporaryRegisterCommand(true); });
        add({CMD_READ_TEMP_REGISTER}, [] { LoadTemporaryRegisterCommand(false); });
        add({CMD_READ_TEMP_REGISTER_FROM}, [] { LoadTemporaryRegisterCommand(true); });
        add({CMD_POSITION_ID}, [](TMainWindowServices& window) { PositionIdCommand(window.View().board); });
        add({ACC_DOUBTFUL_CHECK}, [] { DoubtfulPositionCheckCommand(); });
        add({CMD_README}, [] { OpenReadme(); });
        // Precalculated data of the displayed position's type.
        add({CMD_PRECALCULATE}, [] { GeneratePrecalcCommand(); });
        add({CMD_GLOBAL_REGISTER_STATUS}, [] { ShowGlobalRegisterStatus(); });
        add({CMD_VERIFY_GENERATED_DATA}, [] { VerifyPrecalcCommand(false); });
        add({CMD_VERIFY_PARTIAL_DATA}, [] { VerifyPrecalcCommand(true); });
        add({CMD_VERIFY_PRECALC_FILES}, [] { VerifyPrecalcFilesCommand(false); });
        add({CMD_VERIFY_PRECALC_FILES_RESUME}, [] { VerifyPrecalcFilesCommand(true); });
        add({CMD_MANUAL}, [] { OpenHelpPicture(); });
        add({CMD_ANALYSIS_NEW_INSTANCE},
            [](TMainWindowServices& window) { OpenPositionInNewInstance(window.View().board); });
        // Popup 118: description links.
        add({CMD_LINK_OPEN}, [](TMainWindowServices& window) {
            // The chosen link is looked up among the link targets of the window's layout as it
            // stands when the command runs.
            OpenChosenDescriptionLink(window.View().chosenDescriptionLink, window.Layout().linkTargets);
        });
        add({CMD_LINK_COPY}, [](TMainWindowServices& window) {
            CopyChosenDescriptionLink(window.View().chosenDescriptionLink, window.Layout().linkTargets);
        });
        return m;
    }();
    return commands;
}

} // namespace

bool RunTableCommand(int id, TMainWindowServices& window)
{
    // This range is handled before the map, so an entry with an id inside it would not be reached.
    // Both ends belong to it, and the difference is a zero-based index: the first id plays item 0,
    // the one after it item 1.
    if (id >= res::CMD_STORED_VARIANT_FIRST && id <= 1999) {
        PlayVariantMenuItem(id - res::CMD_STORED_VARIANT_FIRST);
        return true;
    }
    // An unknown id returns false and changes nothing, which lets the caller handle it. True means
    // that a handler ran, not that it succeeded: a cancelled dialog also ends in true.
    const auto it = Commands().find(id);
    if (it == Commands().end())
        return false;
    it->second(window);
    return true;
}
