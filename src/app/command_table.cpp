#include "app/command_table.h"

#include <functional>
#include <map>

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "app/change_history.h"
#include "app/collection_commands.h"
#include "app/about_window.h"
#include "app/description_links.h"
#include "app/external_programs.h"
#include "app/find_dialog.h"
#include "app/displayed_problem.h"
#include "app/fen_check.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/options_dialog.h"
#include "app/position_utilities.h"
#include "app/save_temp_register_dialog.h"
#include "app/solve_control.h"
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
    const std::int32_t number = EdgeProblemNumber(bLast);
    if (number >= 0)
        NavigateToProblem(number, true, true, true);
}

// A change of the start position: the board goes back to it, the change is
// recorded for undo, the position changed and shown again.
void ChangeStartPosition(const std::function<void(TChessProblem&)>& change)
{
    TChessProblem* problem = CurrentProblem.load();
    if (!problem || IsCurrentProblemPending())
        return;
    ReturnToStartPosition();
    ClearCurrentRedoMoves();
    TChessboard* start = problem->GetStartPosition();
    RecordProblemChange(*start, true, nullptr, nullptr);
    change(*problem);
    SetDisplayedPosition(start, false, false);
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void ClearTemporaryRegisterCommand()
{
    TChessProblem* problem = CurrentProblem.load();
    if (!problem)
        return;
    if (IsCurrentProblemPending() &&
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Analiza w toku. Czy na pewno usunąć dane tymczasowe z pamięci?",
                                                      L"Analysis pending. Are you sure you want to delete temporary "
                                                      L"data from memory?",
                                                      L"Аналіз триває. Ви впевнені, що бажаєте видалити тимчасові дані "
                                                      L"з пам'яті?"),
                                 TCaption::Question, wxOK | wxCANCEL | wxICON_QUESTION) != wxOK)
        return;
    problem->GetTemporaryRegister()->Clear(0, false);
    problem->ClearNodeCountCache();
}

void CheckFENCodesCommand()
{
    const std::wstring path = ShowOpenFileDialog(L"*");
    if (!path.empty())
        CheckFENCodesOfFile(path);
}

wxWindow* CommandOwner() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

using TCommandMap = std::map<int, std::function<void()>>;

const TCommandMap& Commands()
{
    using namespace res;
    static const TCommandMap commands = [] {
        TCommandMap m;
        auto add = [&m](std::initializer_list<int> ids, const std::function<void()>& handler) {
            for (int id : ids)
                m[id] = handler;
        };
        // File
        add({CMD_NEW_FILE}, [] { NewProblemFileCommand(); });
        add({CMD_OPEN_DEFAULT_FILE}, [] { OpenProblemFileCommand(GetDefaultProblemFilePath(), false); });
        add({CMD_OPEN_SAMPLE_FILE}, [] { OpenProblemFileCommand(GetSampleProblemsFilePath(), false); });
        add({CMD_OPEN_FILE, ACC_OPEN_FILE}, [] { OpenProblemFileCommand(std::nullopt, false); });
        add({CMD_SAVE, CMD_SAVE_ALT, ACC_SAVE}, [] { SaveProblemFileCommand(); });
        add({CMD_SAVE_AS}, [] { SaveProblemFileAsCommand(); });
        add({CMD_APPEND_PROBLEMS}, [] { AppendProblemsOfOtherFile(); });
        add({CMD_REMOVE_PROBLEMS_OF_FILE}, [] { RemoveProblemsOfOtherFile(); });
        // Position
        add({CMD_ROTATE_POSITION}, [] { ChangeStartPosition([](TChessProblem& p) { RotateStartPosition90(p); }); });
        add({CMD_SWAP_COLOURS}, [] { ChangeStartPosition([](TChessProblem& p) { SwapColoursOfStartPosition(p); }); });
        for (const auto& [id, delta] : {std::pair{CMD_SHIFT_LEFT, -1}, std::pair{CMD_SHIFT_RIGHT, 1},
                                        std::pair{CMD_SHIFT_UP, 8}, std::pair{CMD_SHIFT_DOWN, -8}})
            add({id}, [delta = delta] { ChangeStartPosition([delta](TChessProblem& p) { ShiftStartPosition(p, delta); }); });
        for (const auto& [id, moves] : {std::pair{CMD_STIPULATION_UP, 1}, std::pair{CMD_STIPULATION_DOWN, -1},
                                        std::pair{CMD_STIPULATION_UP10, 10}, std::pair{CMD_STIPULATION_DOWN10, -10}})
            add({id}, [moves = moves] { ChangeStartPosition([moves](TChessProblem& p) { AddToStipulation(p, moves); }); });
        add({CMD_UNDO_CHANGE}, [] { UndoProblemChange(); });
        add({CMD_REDO_CHANGE}, [] { RedoProblemChange(); });
        // Problem
        add({CMD_SOLVE, CMD_BEST_DEFENCE, ACC_SOLVE}, [] { StartSolve(false); });
        add({CMD_ALL_SOLUTIONS, CMD_BEST_DEFENCE_THOROUGH, ACC_ALL_SOLUTIONS}, [] { StartSolve(true); });
        add({CMD_STOP}, [] {
            RegressionTestActive = false;
            StopSolving();
        });
        add({CMD_SOLVE_SHOW_MAIN_VARIANT, ACC_SOLVE_SHOW_MAIN_VARIANT}, [] {
            if (IsCurrentProblemPending())
                return;
            MainVariantPlayState = 1;
            StartSolve(IsShiftDown());
        });
        add({CMD_PAUSE}, [] { PauseSolving(false); });
        add({CMD_PAUSE_ONE_THREAD}, [] { PauseSolving(true); });
        add({CMD_RESUME}, [] { ResumeSolving(); });
        add({CMD_MOVE_BACK}, [] { UndoMoves(true, false); });
        add({CMD_REDO_MOVE}, [] { RedoMove(false); });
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
            AskHeuristicsAtStart = true;
            StartSolve(false);
        });
        add({CMD_HEURISTICS_AND_ALL_SOLUTIONS}, [] {
            AskHeuristicsAtStart = true;
            StartSolve(true);
        });
        add({CMD_SKIP_FIRST_MOVE}, [] { ReorderFirstMoveAnalysis(599, -1, 0); });
        add({CMD_CLEAR_TEMP_REGISTER}, [] { ClearTemporaryRegisterCommand(); });
        add({CMD_CHECK_FEN_CODES_OF_FILE}, [] { CheckFENCodesCommand(); });
        // Finding problems
        add({CMD_FIND, ACC_FIND}, [] {
            if (ShowFindDialog(CommandOwner()) == wxID_OK)
                FindNextOrReport(true, false, false);
        });
        add({CMD_FIND_NEXT, ACC_FIND_NEXT}, [] { FindNextOrReport(false, false, false); });
        add({CMD_FIND_PREVIOUS, ACC_FIND_PREVIOUS}, [] { FindNextOrReport(false, true, false); });
        add({CMD_FIND_SIMILAR}, [] {
            FindSimilarPositionsCommand();
            FindNextOrReport(true, false, true);
        });
        // Dialogs and help
        add({CMD_OPTIONS}, [] { ShowOptionsDialog(CommandOwner()); });
        add({CMD_SORT_INDICATIONS}, [] {
            if (TChessProblem* problem = CurrentProblem.load())
                ShowSortIndicationsDialog(CommandOwner(), *problem);
        });
        add({CMD_ABOUT}, [] { ShowAboutWindow(CommandOwner()); });
        add({CMD_SAVE_TEMP_REGISTER}, [] { SaveTemporaryRegisterCommand(false); });
        add({CMD_SAVE_TEMP_REGISTER_AS}, [] { SaveTemporaryRegisterCommand(true); });
        add({CMD_README}, [] { OpenReadme(); });
        add({CMD_MANUAL}, [] { OpenHelpPicture(); });
        add({CMD_ANALYSIS_NEW_INSTANCE}, [] { OpenPositionInNewInstance(); });
        // Popup 118: description links.
        add({CMD_LINK_OPEN}, [] { OpenChosenDescriptionLink(); });
        add({CMD_LINK_COPY}, [] { CopyChosenDescriptionLink(); });
        return m;
    }();
    return commands;
}

const std::map<int, const wchar_t*>& StandIns()
{
    using namespace res;
    static const std::map<int, const wchar_t*> names = {
        {CMD_COPY_FULL_FEN, L"Copying the full FEN code"},
        {CMD_COPY, L"Copying the position"},
        {ACC_COPY, L"Copying the position"},
        {CMD_COPY_NO_VARIANTS, L"Copying the position"},
        {CMD_COPY_NO_VARIANTS_NO_TAGS, L"Copying the position"},
        {ACC_COPY_FEN, L"Copying the FEN code"},
        {CMD_PASTE, L"Pasting"},
        {ACC_PASTE, L"Pasting"},
        {CMD_PASTE_MIRROR, L"Pasting as mirror"},
        {CMD_COPY_MOVES_FULL, L"Copying the moves"},
        {CMD_COPY_MOVES_SHORT, L"Copying the moves"},
        {CMD_COPY_VARIANTS_FULL, L"Copying the variants"},
        {CMD_COPY_VARIANTS_SHORT, L"Copying the variants"},
        {CMD_POSITION_SETTING, L"The position setting mode switch"},
        {CMD_TYPE_DIRECT_MATE, L"Changing the problem type"},
        {CMD_TYPE_SELFMATE, L"Changing the problem type"},
        {CMD_MOVE_COMMENT, L"The move comment editor"},
        {CMD_MOVE_COMMENT_POPUP, L"The move comment editor"},
        {CMD_ADD_TAG, L"Adding a tag"},
        {CMD_REMOVE_TAG, L"Removing a tag"},
        {CMD_SELECT_NUMBER, L"The problem number box"},
        {ACC_SELECT_NUMBER, L"The problem number box"},
        {CMD_SELECT_FROM_LIST, L"The problem list"},
        {ACC_SELECT_FROM_LIST, L"The problem list"},
        {CMD_SAVE_MAIN_VARIANT, L"Saving the main variant"},
        {CMD_SAVE_VARIANT, L"Saving a variant"},
        {CMD_SHOW_MAIN_VARIANT, L"Showing the main variant"},
        {CMD_SHOW_VARIANT, L"Showing a variant"},
        {CMD_ANIMATE_MAIN_VARIANT, L"Animating the main variant"},
        {CMD_ANIMATE_VARIANT, L"Animating a variant"},
        {CMD_STOP_VARIANT_ANIMATION, L"Stopping the variant animation"},
        {CMD_RENAME_VARIANT, L"Renaming a variant"},
        {CMD_REMOVE_VARIANT, L"Removing a variant"},
        {CMD_READ_TEMP_REGISTER, L"Reading the temporary register"},
        {CMD_READ_TEMP_REGISTER_FROM, L"Reading the temporary register"},
        {CMD_POSITION_ID, L"The position id"},
        {CMD_REGRESSION_TEST, L"The regression test"},
        {CMD_QUICK_REGRESSION_TEST, L"The quick regression test"},
        {CMD_GLOBAL_REGISTER_STATUS, L"The global register status"},
        {CMD_VERIFY_PRECALC_FILES, L"The verification of precalculated data"},
        {CMD_VERIFY_PRECALC_FILES_RESUME, L"The verification of precalculated data"},
        {CMD_MAX_MATE_NEXT, L"The maximal mate of a position type"},
        {CMD_MAX_MATE_PREVIOUS, L"The maximal mate of a position type"},
        {CMD_POSITION_INFORMATION, L"The position information"},
        {CMD_PASTE_POSITION_BY_INDEX, L"Pasting a position by index"},
        {CMD_PREVIOUS_POSITION_OF_TYPE, L"The positions of a type"},
        {CMD_NEXT_POSITION_OF_TYPE, L"The positions of a type"},
        {CMD_VERIFY_GENERATED_DATA, L"The verification of generated data"},
        {CMD_VERIFY_PARTIAL_DATA, L"The verification of generated data"},
        {CMD_PRECALCULATE, L"The precalculation of data"},
        {ACC_DOUBTFUL_CHECK, L"The doubtful-position check"},
        {CMD_THREADS, L"The threads help"},
        {CMD_BONUS, L"The free-play problem"},
        {CMD_ANALYSIS_COPY_POSITION, L"Copying the analysed position"},
        {CMD_ANALYSIS_COPY_FEN, L"Copying the analysed position's FEN"},
        {CMD_ANALYSIS_SKIP_MOVE, L"Reordering the analysis"},
        {CMD_ANALYSIS_SWAP_WITH_NEXT, L"Reordering the analysis"},
        {CMD_ANALYSIS_MOVE_TO_END, L"Reordering the analysis"},
        {CMD_EDIT_DESCRIPTION, L"The description editor"},
    };
    return names;
}

} // namespace

std::wstring StandInCommandName(int id)
{
    if (id >= res::CMD_STORED_VARIANT_FIRST && id < res::CMD_STORED_VARIANT_FIRST + 100)
        return L"Playing a stored variant";
    const auto it = StandIns().find(id);
    return it == StandIns().end() ? std::wstring() : std::wstring(it->second);
}

bool RunTableCommand(int id)
{
    const auto it = Commands().find(id);
    if (it != Commands().end()) {
        it->second();
        return true;
    }
    const std::wstring name = StandInCommandName(id);
    if (name.empty())
        return false;
    SetStatusText(name + L" is not built yet.");
    RepaintMainWindow(false);
    return true;
}
