/*
 * Turns mouse positions in the main window's client pixels into commands: dragging and setting
 * men, solving, stepping through moves, and the popup menus. StartBoardDrag opens a drag by
 * setting the origin square in the board view, and BoardClickHandler closes it on release or
 * treats the release as a plain click. Areas are tried in a fixed order and the first one that
 * takes the click ends the search, so the order decides wherever areas overlap. BoardRightClick
 * does the same for the right button. The marker cycle and the list behind the variant menu are
 * kept between clicks, and BuildVariantsThroughMoveMenu must have filled that list before
 * PlayVariantMenuItem can find an entry.
 */
#include "app/board_gestures.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/board_painter.h"
#include "app/change_history.h"
#include "app/collection_commands.h"
#include "app/heuristics_request.h"
#include "app/description_links.h"
#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/language_texts.h"
#include "app/main_window_services.h"
#include "app/main_window_state.h"
#include "app/positions_of_type.h"
#include "app/progress_callback.h"
#include "app/menu_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/options_dialog.h"
#include "app/piece_palette.h"
#include "app/position_setting.h"
#include "app/position_utilities.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/stored_variants.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
#include "engine/shell/positions.h"


namespace {

// Cycling through the variants of a marker by repeated clicks.
struct TMarkerCycle {
    // The problem and the branch position serve as identities: they are compared by address and
    // not read through.
    const TChessProblem* problem = nullptr;
    bool bActive = false;
    const TChessboard* branchPosition = nullptr;
    std::set<std::wstring> shown;
    // How many variants followed the marked move at the last click; a different count on the same
    // branch starts the cycle again.
    std::size_t followingCount = 0;
} g_cycle;

// The items of the last variant menu (popup 119): variant name, the label of
// the move it stops after (empty: the whole variant) and that move's index.
struct TVariantMenuItem {
    std::wstring name;
    std::wstring label;
    int moveIndex = -1;
};
// Entry i belongs to the menu id CMD_STORED_VARIANT_FIRST + i. The separator has an entry with an
// empty name, so that the entries after it keep in step with their ids.
std::vector<TVariantMenuItem> g_variantMenuItems;

// Re-entrancy of the button-up handler: a click that arrives while a command
// of an earlier click runs a message loop is ignored.
std::uint8_t g_clickHandlerActive = 0;
bool g_stopInProgress = false;
bool g_pauseInProgress = false;

bool RectContains(const wxRect& r, int x, int y)
{
    // GetRight and GetBottom are the last pixels inside the rectangle, so both edges count: x 10
    // with width 5 covers 10 to 14. An empty rectangle takes no click, which keeps an area that
    // has no size from being hit.
    return !r.IsEmpty() && x >= r.x && x <= r.GetRight() && y >= r.y && y <= r.GetBottom();
}

bool IsPointOnBoardPicture(int x, int y) { return x >= 0 && x <= 400 && y >= 31 && y <= 430; }
bool OnPalette(int x, int y) { return x >= 430 && x <= 623 && y >= 30 && y <= 95; }
bool OnStartStop(int x, int y) { return x >= 0 && x <= 51 && y >= 462 && y <= 501; }
bool OnMovesList(int x, int y, const TMainWindowLayout& layout)
{
    // The list starts at y 130 and x 440 with two columns of 80 pixels: x 440 to 519 is column 0
    // and 520 to 599 is column 1. The other list functions use the same numbers to turn a point
    // into a row and a column, so they have to change together.
    return x >= 440 && x <= 600 && y >= 130 && y <= 130 + 21 * layout.movesRowHeight;
}

// A found move is being shown on the board (the flag falls before the animation's closing pause,
// the counter only after it).
bool IsMoveAnimationRunning()
{
    return SolveShared().board.IsMoveBeingPlayed();
}

// The upper half of an area ends at its top plus half the distance from its top to its bottom.
int HalfLine(const wxRect& area) { return area.y + (area.GetBottom() - area.y) / 2; }

bool IsPresentationOrShowActive()
{
    return SolveShared().mainVariantPlay.IsActive() || SolveShared().variantPresentation.IsActive();
}

void Repaint() { RepaintMainWindow(false); }

// The cursor the window had when the drag began; it comes back when the drag ends.
wxCursor SavedCursor;

void SetDragCursor(bool bDragging)
{
    wxWindow* window = MainWindowOrNull();
    if (window == nullptr)
        return;
    if (bDragging) {
        SavedCursor = window->GetCursor();
        window->SetCursor(wxCursor(wxCURSOR_HAND));
    } else {
        // EndDrag also runs for clicks that had no drag, as in PositionSettingEdit. SavedCursor is
        // then null and the plain arrow is set.
        window->SetCursor(SavedCursor.IsOk() ? SavedCursor : wxCursor(wxCURSOR_ARROW));
        SavedCursor = wxNullCursor; // hold no toolkit cursor past the drag
    }
}

void EndDrag(TBoardView& board)
{
    // An origin of -1 is what tells the other functions that no drag is open. Code that still
    // needs the origin must read it before this call, and the caller has to repaint.
    board.dragOriginSquare = board.highlightedSquare = board.hoverSquare = -1;
    board.illegalTarget = board.promotionTarget = false;
    SetDragCursor(false);
}

void PickUp(TBoardView& board, int square)
{
    // The man stays in m_aBoard while it is dragged; the board changes only at the drop, so a
    // cancelled drag has nothing to put back.
    board.dragOriginSquare = board.highlightedSquare = static_cast<std::int8_t>(square);
    SetDragCursor(true);
    Repaint();
}

std::uint8_t PaletteChoiceAt(int x, int y)
{
    // Columns are 32 pixels wide from x 430: x 430 to 461 is column 0 and x 470 is column 1. The
    // white men are above y 58, the black ones from there down. A column that ColumnToPiece
    // refuses by throwing gives 0, which callers take as no choice.
    try {
        return static_cast<std::uint8_t>(ColumnToPiece(static_cast<std::uint8_t>((x - 430) / 32)) |
                                         (y < 58 ? COLOR_WHITE : COLOR_BLACK));
    } catch (...) {
        return 0;
    }
}

// The start position is edited: one change record per click.
struct TSettingClick {
    // Record is called before the board is touched, because it hands over the start position as it
    // stands at that moment. It does not test this flag itself; a caller that could record twice
    // for one click has to look at it first. Without a current problem nothing is recorded and the
    // flag stays false.
    bool bChangeRecorded = false;
    void Record()
    {
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        if (!problem)
            return;
        RecordProblemChange(*problem->GetStartPosition(), true, nullptr, nullptr);
        bChangeRecorded = true;
    }
};

void AfterSettingEdit()
{
    // The start position is validated first, then the data of the displayed position is refreshed,
    // and the repaint comes last so that it draws the results of both.
    if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
        problem->GetStartPosition()->TryValidatePosition(false);
    if (TChessboard* shown = DisplayedProblem().displayedPosition.load())
        ShowPrecalcDataForDisplayedPosition(*shown);
    Repaint();
    RequestMenuRefresh();
}

// A click or a drop on the board while the start position is edited.
void PositionSettingEdit(TBoardView& board, int square, TSettingClick& click)
{
    TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    // A drop on another square replaces whatever stands there: a drag from 12 to 28 copies the man
    // to 28 and empties 12. EndDrag has to follow the copy, since it clears the origin both lines
    // read.
    if (board.dragOriginSquare != -1 && board.dragOriginSquare != square) {
        click.Record();
        start->m_aBoard[square] = start->m_aBoard[board.dragOriginSquare];
        start->m_aBoard[board.dragOriginSquare] = PIECE_EMPTY;
        EndDrag(board);
        AfterSettingEdit();
        return;
    }
    // From here on it is a click without a drag, or a man put back on its own square.
    EndDrag(board);
    // A click does not overwrite an occupied square. With nothing selected, the man there becomes
    // the palette selection; with a selection, the click only repaints.
    if (start->m_aBoard[square] != PIECE_EMPTY) {
        if (board.paletteSelection == 0) {
            click.Record();
            board.paletteSelection = start->m_aBoard[square];
        }
        Repaint();
        return;
    }
    // The selection is kept after the man is placed, so further clicks on empty squares set more
    // of the same.
    if (board.paletteSelection != 0) {
        click.Record();
        start->m_aBoard[square] = board.paletteSelection;
        AfterSettingEdit();
    }
}

// A man dragged off the board leaves it.
void RemoveDraggedMan(TBoardView& board, TSettingClick& click)
{
    // PositionSettingEdit has already closed the drag of a drop on the board, so a drag still open
    // here ended elsewhere. If a solve is pending or the start position is not being edited, the
    // drag is cancelled and the man stays.
    if (IsCurrentProblemPending() || !IsSettingAtStart()) {
        EndDrag(board);
        Repaint();
        return;
    }
    const int origin = board.dragOriginSquare;
    board.highlightedSquare = -1;
    if (!click.bChangeRecorded)
        click.Record();
    DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[origin] = PIECE_EMPTY;
    EndDrag(board);
    AfterSettingEdit();
}

// A man dropped in play mode.
void DropInPlayMode(TBoardView& board, int x, int y)
{
    const int target = SquareAtPoint(x, y, board.boardFlipped);
    const int origin = board.dragOriginSquare;
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    // Released off the board or on its own square, the man simply goes back.
    if (target < 0 || target == origin || !position) {
        EndDrag(board);
        Repaint();
        return;
    }
    TMove move;
    move.from = static_cast<BYTE>(origin);
    move.to = static_cast<BYTE>(target);
    // Only a pawn reaching rank index 0 or 7 gets a promotion type. It comes from the quarter of
    // the target square under the pointer, see PromotionTypeAtPoint.
    if (PieceType(position->m_aBoard[origin]) == TYPE_PAWN && (SquareRank(target) == 0 || SquareRank(target) == 7))
        move.flags = PromotionTypeAtPoint(x, y);
    if (PlayDroppedMove(move) == TDroppedMove::Refused)
        return; // the drag state stays as it was
    EndDrag(board);
    Repaint();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    // The displayed position differs from the one before the drop only if a move really changed
    // it, so a drop without effect does not start the engine.
    if (problem && problem->GetType() == 4 && DisplayedProblem().displayedPosition.load() != position) {
        // The pause the user sees before the engine answers a free-play move, not a wait.
        wxMilliSleep(200);
        StartSolve(false);
    }
}

// The thread whose progress the panel shows.
void CyclePeekedThread(int y, const wxRect& area)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    // The number of threads that can be peeked at is the thread count to the power of the levels.
    // With 3 threads and 2 levels it is 3 * 3 = 9; if the problem has a saved count of 4 for the
    // first level, it becomes 9 / 3 * 4 = 12. The bound of 32768 stops the multiplication long
    // before an int could overflow.
    int total = 1;
    const int threads = std::max<int>(1, problem->m_byBoardThreads);
    for (int i = 0; i < std::max<int>(1, problem->m_byMultithreadingLevels) && total < 32768; ++i)
        total *= threads;
    // The engine may run the first level with more threads than the user's
    // count, which the deeper levels keep.
    if (const unsigned saved = problem->GetSavedThreadCount(); threads > 1 && saved != 0)
        total = total / threads * static_cast<int>(saved);
    SolveShared().peekedThread.Step(y < HalfLine(area), total);
    RepaintOnNextProgressReport();
    SetStatusText(L"");
    RequestMenuRefresh();
    Repaint();
}

// The thread count for new solves.
void ChangeThreadCount(int y, const wxRect& area)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    // The count can be changed only while the problem's own start position is displayed, compared
    // by address, and White is to move.
    if (!problem || position != problem->GetStartPosition() || !position->IsWhiteToMove())
        return;
    int count = SolveShared().threadCount.Count();
    if (y >= HalfLine(area)) {
        --count;
    } else {
        // One thread more is accepted only if the threads of the deepest level, and the sum over
        // all levels, stay below 32767. With 3 levels, 31 passes, since 31 + 961 + 29791 = 30783;
        // 32 does not, because its third power is 32768. A refused increase leaves the count
        // unchanged.
        const long long n = count + 1;
        long long power = 1, sum = 0;
        bool bFits = true;
        for (int k = 1; k <= std::max<int>(1, Settings().multithreadingLevels) && bFits; ++k) {
            power *= n;
            sum += power;
            bFits = power < 32767 && sum < 32767;
        }
        if (bFits)
            count = static_cast<int>(n);
    }
    // Taking one away from 1 gives 0, which the clamp turns back into 1.
    SolveShared().threadCount.Choose(std::clamp(count, 1, 32));
    Repaint();
}

// A click on a listed move takes back or replays moves up to it.
bool JumpInMovesList(const TBoardView& board, int x, int y, const TMainWindowLayout& layout)
{
    if (board.dragOriginSquare != -1 || IsCurrentProblemPending() || IsPresentationOrShowActive() ||
        layout.lastListedRow < 0)
        return false;
    const int row = (y - 130) / layout.movesRowHeight;
    const int column = (x - 440) / 80;
    const int last = 2 * layout.lastListedRow + layout.lastListedColumn;
    const int cell = 2 * row + column;
    // A click on an empty cell after the last move is used up without effect, so no later area
    // sees it.
    if (cell > last)
        return true;
    // The last made move lies movesToRedoListed cells before the last listed one. With the last
    // cell 9 and 3 moves to redo, that is cell 6: a click on cell 2 gives 2 - 9 + 3 = -4, four
    // moves taken back, and a click on cell 8 gives 2, two moves replayed. A click on cell 6 gives
    // 0 and does nothing.
    const int d = cell - last + layout.movesToRedoListed;
    for (int i = 0; i < std::abs(d); ++i) {
        // True for each step but the last, which tells RedoMove and UndoMoves that another step
        // follows at once.
        const bool bMore = i + 1 < std::abs(d);
        if (d > 0)
            RedoMove(bMore);
        else
            UndoMoves(true, bMore);
    }
    return true;
}

void StartStopClick(int x, bool bMiddle)
{
    // Set while StopSolving runs below, so a second click that arrives during the stop does not
    // start another one.
    if (g_stopInProgress)
        return;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const bool bIdle = !IsCurrentProblemPending() && !IsPresentationOrShowActive();
    auto stop = [] {
        SolveShared().regression.Stop();
        g_stopInProgress = true;
        StopSolving();
        g_stopInProgress = false;
    };
    if (bIdle) {
        // A running regression test has no pending solve between its problems, so the button looks
        // idle here; the click then ends the test and does not start a solve.
        if (SolveShared().regression.IsActive()) {
            SolveShared().regression.Stop();
            return;
        }
        if (IsCtrlDown())
            RequestHeuristicsDialogForNextSolve();
        if (bMiddle)
            SolveShared().mainVariantPlay.Start();
        else
            SolveShared().mainVariantPlay.End();
        StartSolve(IsShiftDown());
        return;
    }
    // While a solve is paused the button has two parts: x 0 to 17 stops it and the rest, up to x
    // 51, resumes it.
    if (problem && IsCurrentProblemPending() && problem->ReadRun().m_schedulerState.State() == SCHEDULER_PAUSE) {
        if (x <= 17)
            stop();
        else
            ResumeSolving();
        return;
    }
    // The regression test is stopped before either branch below, whether the click ends up
    // stopping or starting something.
    SolveShared().regression.Stop();
    // A paused presentation or main-variant play has the same split at x 17, but its right part
    // goes through StartSolve. While these are running and not paused, both parts stop.
    if ((SolveShared().variantPresentation.IsPaused() || SolveShared().mainVariantPlay.IsPaused()) &&
        x > 17) {
        StartSolve(false);
        return;
    }
    stop();
}

// The start position as the window shows it: while a whole-problem solve runs, the window's copy of it.
bool IsStartPositionShown()
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    return problem && DisplayedProblem().displayedPosition.load() == ShownStartPosition(problem);
}

// The popup menus of the main window the gestures act in; none without a window.
const std::map<int, wxMenu*>& WindowPopups()
{
    // The empty map is static because the function returns a reference. A null window also ends
    // here, since dynamic_cast of a null pointer gives null.
    static const std::map<int, wxMenu*> kNone;
    auto* window = dynamic_cast<TMainWindowServices*>(MainWindowOrNull());
    return window ? window->Menus().menus.popups : kNone;
}

void PopupAt(int menuId, int x, int y)
{
    wxWindow* window = MainWindowOrNull();
    const auto it = WindowPopups().find(menuId);
    if (!window || it == WindowPopups().end() || !it->second)
        return;
    window->PopupMenu(it->second, x, y);
}

void EnableMenuItemIfPresent(wxMenu* menu, int id, bool bEnabled)
{
    // The toolkit's Enable expects the id to be in the menu, so it is looked up first.
    if (menu && menu->FindItem(id))
        menu->Enable(id, bEnabled);
}

// Right button over a hovered entry of the line: popup 110 of the line
// under analysis; reordering is offered only where the engine can do it.
bool OpenAnalysisLineMenu(TMainWindowView& view, int x, int y)
{
    int depth = 0;
    {
        // The status lock is held only for this block. PopupMenu runs a message loop of its own,
        // and the painter needs the same lock, so the menu must open after it is released.
        const auto panel = SolveShared().status.Lock();
        if (!ProgressPanelHitTest(x, y) || panel->m_shHoveredEntry == -1)
            return false;
        depth = panel->m_wHoveredPliesLeft;
        // The menu's commands run after the pointer has left the entry.
        view.analysisMenuEntry = {static_cast<std::uint16_t>(depth), panel->m_shHoveredBranchId};
    }
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const int levels = problem ? problem->m_byMultithreadingLevels.load() : 0;
    // No reordering at depth 1, nor at the odd depths up to 2 * levels + 1. With 2 levels, depths
    // 1, 3 and 5 are refused while 2, 4 and 7 are allowed; with 0 levels only depth 1 is refused.
    // The setting for manual engine control has to be on as well.
    const bool bReorder = depth != 1 && !(levels > 0 && depth % 2 == 1 && depth <= 2 * levels + 1) &&
                          Settings().enableManualEngineControl;
    const auto it = WindowPopups().find(res::MENU_ANALYSIS_LINE);
    if (it != WindowPopups().end() && it->second) {
        EnableMenuItemIfPresent(it->second, res::CMD_ANALYSIS_SWAP_WITH_NEXT, bReorder);
        EnableMenuItemIfPresent(it->second, res::CMD_ANALYSIS_MOVE_TO_END, bReorder);
    }
    PopupAt(res::MENU_ANALYSIS_LINE, x, y);
    // The click counts as taken even if the window has no such menu, so BoardRightClick does not
    // go on to what lies under the panel.
    return true;
}

// Menu 115 of the main-variant mark.
void OpenStoredVariantsMenu(int x, int y)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const auto it = WindowPopups().find(res::MENU_VARIANTS);
    if (!problem || it == WindowPopups().end())
        return;
    wxMenu* menu = it->second;
    const bool bPresenting = SolveShared().variantPresentation.IsActive();
    // The main variant is looked up under its name in the current language.
    const bool bHasMain = problem->m_variants.count(MainVariantName(CurrentLanguageId())) != 0;
    const bool bHasVariants = !problem->m_variants.empty();
    EnableMenuItemIfPresent(menu, res::CMD_SAVE_MAIN_VARIANT, !IsStartPositionShown() && !bPresenting);
    EnableMenuItemIfPresent(menu, res::CMD_SAVE_VARIANT, !IsStartPositionShown() && !bPresenting);
    EnableMenuItemIfPresent(menu, res::CMD_SHOW_MAIN_VARIANT, bHasMain && !bPresenting);
    EnableMenuItemIfPresent(menu, res::CMD_ANIMATE_MAIN_VARIANT, bHasMain && !bPresenting);
    EnableMenuItemIfPresent(menu, res::CMD_STOP_VARIANT_ANIMATION, bPresenting);
    for (int id : {res::CMD_SHOW_VARIANT, res::CMD_ANIMATE_VARIANT, res::CMD_REMOVE_VARIANT})
        EnableMenuItemIfPresent(menu, id, bHasVariants && !bPresenting);
    bool bRename = false;
    if (bHasVariants && !bPresenting) {
        const TChessboard* position = DisplayedProblem().displayedPosition.load();
        // Indexing the map makes an empty redo list for a problem that has none yet, which the
        // matching below treats as no moves to redo.
        const auto& redo = DisplayedProblem().redoLists[problem->m_nNumber].moves;
        const TProblemVariant* best = nullptr;
        const auto longest = LongestVariantMatch(*problem, *position, redo, &best);
        // Renaming is offered only if some variant follows the moves further than the main variant
        // does: a match of 6 moves against 4 enables the item, 4 against 4 does not.
        bRename = best && longest > MainVariantMatchLength(*problem, *position, redo);
    }
    // The toolkit's menus have one disabled look: the rename item is grayed whenever it is disabled.
    EnableMenuItemIfPresent(menu, res::CMD_RENAME_VARIANT, bRename);
    PopupAt(res::MENU_VARIANTS, x, y);
}

// Right button on a listed move: the move becomes the comment target.
void ChooseCommentTarget(TMainWindowView& view, int x, int y, const TMainWindowLayout& layout)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!problem || !position || layout.lastListedRow < 0)
        return;
    const int row = (y - 130) / layout.movesRowHeight;
    const int column = (x - 440) / 80;
    if (2 * row + column > 2 * layout.lastListedRow + layout.lastListedColumn)
        return;
    // The index of the clicked move counted from the first move of the problem, so that it can be
    // compared with the match lengths. With movesFirstRow 2 and movesOffset 1, row 3 column 1
    // gives (3 + 2) * 2 + 1 - 1 = 10.
    const int c = static_cast<int>(MoveListCellToIndex(row, column, layout)) - layout.movesOffset;
    const auto& redo = DisplayedProblem().redoLists[problem->m_nNumber].moves;
    const int a = MainVariantMatchLength(*problem, *position, redo);
    const TProblemVariant* best = nullptr;
    const int b = LongestVariantMatch(*problem, *position, redo, &best);
    // Cleared first, so that a move outside the variants does not leave the earlier target
    // standing. The main variant has priority: with a = 4 and b = 7, move 2 is a comment of the
    // main variant, move 5 one of the longest match, and move 8 leads to the message.
    view.commentTarget = {};
    if (c >= 0 && c < a)
        view.commentTarget = {true, MainVariantName(CurrentLanguageId()), static_cast<std::size_t>(c)};
    else if (c >= 0 && c < b && best)
        view.commentTarget = {true, best->GetName(), static_cast<std::size_t>(c)};
    if (view.commentTarget.bSet) {
        PopupAt(res::MENU_MOVE_COMMENT, x, y);
        return;
    }
    ShowMessageBoxByLanguage(MainWindowOrNull(),
                             SelectTextByLanguage(L"Komentarze można dodawać tylko do posunięć należących do wariantu",
                                                  L"You can add comments only to moves that belong to a variant",
                                                  L"Коментарі можна додавати лише до ходів, що належать варіанту"),
                             TCaption::Information, wxOK | wxICON_INFORMATION);
}

const TProblemVariant* FindVariant(const std::wstring& name)
{
    // The pointer leads into the problem's own map and is good only while that entry stays there.
    // Callers that go on to play the variant therefore copy it first.
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return nullptr;
    const auto it = problem->m_variants.find(name);
    return it == problem->m_variants.end() ? nullptr : &it->second;
}

bool WasShownAlike(const TProblemVariant& variant)
{
    // A variant counts as shown if its name was, or if a shown variant compares equal to it, so
    // that duplicates under other names do not use up a click. A shown name that no longer has a
    // variant can match by name only.
    for (const std::wstring& name : g_cycle.shown) {
        const TProblemVariant* shown = FindVariant(name);
        if (name == variant.GetName() || (shown && shown->IsEqual(variant, false)))
            return true;
    }
    return false;
}

std::wstring NextUnshownVariant(const std::vector<std::wstring>& names)
{
    // With variants A, B and C, where C equals A, and A shown first, the next click gives B. The
    // one after finds nothing new, since C is like A, so the set is emptied and A starts the next
    // round.
    for (const std::wstring& name : names) {
        const TProblemVariant* variant = FindVariant(name);
        if (variant && !WasShownAlike(*variant)) {
            g_cycle.shown.insert(name);
            return name;
        }
    }
    g_cycle.shown.clear();
    if (names.empty())
        return {};
    g_cycle.shown.insert(names.front());
    return names.front();
}

// A click on a marker shows one of its variants, the next one in
// name order at each further click on the same branch.
void ShowMarkerVariant(const TMarkerHit& hit)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || hit.variants.empty())
        return;
    // Another problem displayed in between has reset the cycle (ResetVariantMarkerCycle).
    if (g_cycle.problem != problem) {
        g_cycle = {};
        g_cycle.problem = problem;
    }
    std::wstring picked;
    if (!g_cycle.bActive) {
        // On the first click the first variant is shown, and the first following one that the
        // marker also offers is marked as shown with it. Further clicks then pass over that one
        // until the round starts again.
        for (const std::wstring& name : hit.following)
            if (std::find(hit.offered.begin(), hit.offered.end(), name) != hit.offered.end()) {
                g_cycle.shown.insert(name);
                break;
            }
        g_cycle.shown.insert(hit.variants.front());
        picked = hit.variants.front();
    } else if (hit.bBranchPosition && hit.branchPosition == g_cycle.branchPosition &&
               hit.following.size() == g_cycle.followingCount) {
        picked = NextUnshownVariant(hit.variants);
    } else {
        // Another branch, or another number of following variants, begins a new round.
        g_cycle.shown.clear();
        g_cycle.shown.insert(hit.variants.front());
        picked = hit.variants.front();
    }
    // Only a marker with a branch position keeps the cycle active. After a marker of next moves,
    // the next click counts as a first one.
    g_cycle.bActive = hit.bBranchPosition;
    g_cycle.branchPosition = hit.branchPosition;
    g_cycle.followingCount = hit.following.size();
    const TProblemVariant* variant = FindVariant(picked);
    if (!variant)
        return;
    // Playing works on a copy, so the moves and the name used afterwards do not depend on the
    // entry in the problem's map.
    const TProblemVariant copy = *variant;
    PlayVariantOnBoard(copy, false, false, true);
    SetStatusText(copy.GetName());
    Repaint();
}

} // namespace

// Refills the stored-variants menu and g_variantMenuItems together and answers false only if the
// window has no such menu. The first part lists whole variants; the second lists the same names
// with the move to stop after.
bool BuildVariantsThroughMoveMenu(int x, int y, const TMarkerHit& hit, const TMainWindowLayout& layout)
{
    const auto it = WindowPopups().find(res::MENU_STORED_VARIANTS);
    if (it == WindowPopups().end() || !it->second)
        return false;
    wxMenu* menu = it->second;
    // The old items and the old list go together; a leftover in either one would shift the entries
    // against their ids.
    while (menu->GetMenuItemCount() > 0)
        menu->Destroy(menu->FindItemByPosition(0));
    g_variantMenuItems.clear();
    // Can be negative for a cell before the first move, so it is tested before it is used as an
    // index.
    const int m = MoveListHitTest(x, y, layout) - layout.movesOffset;
    // Even indexes are White's moves: 4 gives "3. " and 5 gives "3...". An index below 0 is
    // numbered as move 1.
    const std::wstring number = std::to_wstring(std::max(0, m) / 2 + 1) + (m % 2 == 0 ? L". " : L"...");
    std::map<std::wstring, std::vector<std::wstring>> byLabel;
    int id = res::CMD_STORED_VARIANT_FIRST;
    for (const std::wstring& name : hit.variants) {
        if (id > 1999)
            break;
        // A variant that is gone, or too short to have this move, is still listed, with the number
        // alone as its label.
        const TProblemVariant* variant = FindVariant(name);
        std::wstring move;
        if (variant && m >= 0 && static_cast<std::size_t>(m) < variant->m_moves.size())
            move = NarrowToWide(variant->m_moves[static_cast<std::size_t>(m)].m_text);
        const std::wstring label = number + move;
        menu->Append(id++, wxString(SelectTextByLanguage(L"Wariant ", L"Variant ", L"Варіант ") + name + L" (" + label +
                                    SelectTextByLanguage(L" itd.", L" e.t.c.", L" і т.д.") + L")"));
        g_variantMenuItems.push_back({name, L"", -1});
        byLabel[label].push_back(name);
    }
    // The id limit is 1999. The second part is left out if its labels would not fit, and the test
    // inside the loop stops the names once the ids run out.
    if (!byLabel.empty() && id + static_cast<int>(byLabel.size()) <= 1999) {
        menu->AppendSeparator();
        ++id;
        // An entry without a name stands for the separator, which uses up an id as well.
        g_variantMenuItems.push_back({});
        std::vector<std::pair<std::wstring, std::wstring>> labels; // joined names, label
        for (const auto& [label, names] : byLabel) {
            std::wstring joined;
            for (const std::wstring& name : names)
                joined += (joined.empty() ? L"" : L", ") + name;
            labels.emplace_back(joined, label);
        }
        // Groups are sorted by their joined names, not by the move: with "A, C" for one move and
        // "B" for another, the group of A and C comes first.
        std::sort(labels.begin(), labels.end());
        for (const auto& [joined, label] : labels)
            for (const std::wstring& name : byLabel[label]) {
                if (id > 1999)
                    break;
                menu->Append(id++, wxString(name + L" (" + label + L")"));
                // The label is what makes PlayVariantMenuItem take moves back to this move; the
                // entries of the first part have none and play to the end.
                g_variantMenuItems.push_back({name, label, m});
            }
    }
    return true;
}

namespace {

// Right button on a variant marker: popup 119 of the variants through the marked move.
void OpenVariantsThroughMoveMenu(int x, int y, const TMarkerHit& hit, const TMainWindowLayout& layout)
{
    if (BuildVariantsThroughMoveMenu(x, y, hit, layout))
        PopupAt(res::MENU_STORED_VARIANTS, x, y);
}

} // namespace

std::uint16_t MoveListHitTest(int x, int y, const TMainWindowLayout& layout)
{
    // The point is not checked against the list, so the caller must pass one inside it. With a row
    // height of 15 and movesFirstRow 0, the point (530, 160) is row 2 column 1, which gives index
    // 5.
    return MoveListCellToIndex((y - 130) / layout.movesRowHeight, (x - 440) / 80, layout);
}

void ResetVariantMarkerCycle()
{
    g_cycle = {};
}

// Leaves hit untouched and answers false if no marker lies under the point.
bool VariantMarkerHitTest(int x, int y, const TMainWindowLayout& layout, TMarkerHit& hit)
{
    // The painter's records are read under the status lock, which the painter holds while it writes them.
    const auto held = SolveShared().status.Hold();
    const TVariantMarker* found = nullptr;
    // Compares left, right, top and bottom edges in that order. Where markers overlap, the
    // smallest by this order is taken, so the result does not depend on the order in which they
    // were stored.
    const auto before = [](const wxRect& a, const wxRect& b) {
        return std::make_tuple(a.x, a.GetRight(), a.y, a.GetBottom()) <
               std::make_tuple(b.x, b.GetRight(), b.y, b.GetBottom());
    };
    for (const TVariantMarker& marker : layout.markers)
        if (RectContains(marker.rect, x, y) && (!found || before(marker.rect, found->rect)))
            found = &marker;
    if (!found)
        return false;
    hit = {};
    hit.variants = found->branching;
    // A marker of next moves has no branch position; its variants are the offered and the
    // following ones alike.
    if (found->bNextMoves) {
        hit.offered = hit.following = found->branching;
        return true;
    }
    hit.bBranchPosition = true;
    hit.branchPosition = found->branchPosition;
    hit.offered = found->branching;
    const int m = MoveListHitTest(x, y, layout) - layout.movesOffset;
    // Only following variants long enough to have the marked move are kept. Their number is what
    // ShowMarkerVariant compares to recognise the same branch.
    for (const std::wstring& name : found->following) {
        const TProblemVariant* variant = FindVariant(name);
        if (variant && m >= 0 && static_cast<std::size_t>(m) < variant->m_moves.size())
            hit.following.push_back(name);
    }
    return true;
}

void PlayVariantMenuItem(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= g_variantMenuItems.size())
        return;
    // A copy, because the list is rebuilt whenever the menu is built again, which could happen
    // while the variant is played.
    const TVariantMenuItem item = g_variantMenuItems[static_cast<std::size_t>(index)];
    if (item.name.empty())
        return;
    const TProblemVariant* variant = FindVariant(item.name);
    if (!variant)
        return;
    try {
        const TChessboard* before = DisplayedProblem().displayedPosition.load();
        // Read before the variant is played; without a displayed position the count below starts
        // from 0.
        const int P = before ? before->m_shPliesAtStart : 0;
        const TProblemVariant copy = *variant;
        PlayVariantOnBoard(copy, false, false, true);
        if (!item.label.empty()) {
            // "n. " leaves White's n-th move the last one shown, "n..." Black's.
            const int n = std::wcstol(item.label.c_str(), nullptr, 10);
            // Moves are taken back while fewer than P + 1 - 2n - b plies are left. With P = 6, the
            // label "2. " gives 6 + 1 - 4 = 3, so three plies stay played and White's second move
            // is the last; "2..." gives 2, and Black's answer stays too.
            const int b = item.label.find(L"...") != std::wstring::npos ? 1 : 0;
            for (TChessboard* shown = DisplayedProblem().displayedPosition.load();
                 shown && shown->m_shPliesLeft < P + 1 - 2 * n - b; shown = DisplayedProblem().displayedPosition.load()) {
                UndoMoves(false, false);
                // If the position did not change, nothing more can be taken back, and without this
                // test the loop would not end.
                if (DisplayedProblem().displayedPosition.load() == shown)
                    break;
            }
        }
        SetStatusText(item.name);
    } catch (...) {
        // A variant that cannot be played or taken back ends the command without a word.
    }
}

std::uint8_t PromotionTypeAtPoint(int x, int y)
{
    // Squares are 50 pixels wide, and this counts half squares from the bottom and left edges. The
    // upper left quarter of a square is a queen, the upper right a rook, the lower left a bishop
    // and the lower right a knight. The point (60, 40) gives a = 15 and b = 2, a queen. Turning
    // the board changes nothing, since only pixels count.
    const int a = (430 - y) / 25;
    const int b = x / 25;
    if (b % 2 == 1)
        return a % 2 == 1 ? TYPE_ROOK : TYPE_KNIGHT;
    return a % 2 == 1 ? TYPE_QUEEN : TYPE_BISHOP;
}

std::uint16_t MoveListCellToIndex(int row, int column, const TMainWindowLayout& layout)
{
    // Two cells a row, counted from the first move of the list and not from the first visible row:
    // with movesFirstRow 3, row 2 column 1 is (2 + 3) * 2 + 1 = 11.
    return static_cast<std::uint16_t>((row + layout.movesFirstRow) * 2 + column);
}

bool IsLegalDragTarget(int origin, int target)
{
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!position || origin < 0 || origin > 63 || target < 0 || target > 63)
        return false;
    TMove move;
    move.from = static_cast<BYTE>(origin);
    move.to = static_cast<BYTE>(target);
    // A pawn move to the last rank is tested as a queen promotion. Its legality does not depend on
    // the piece chosen, and the real choice is made only at the drop.
    if (PieceType(position->m_aBoard[origin]) == TYPE_PAWN && (SquareRank(target) == 0 || SquareRank(target) == 7))
        move.flags = TYPE_QUEEN;
    return IsLegalMove(*position, move);
}

void StartBoardDrag(int x, int y, const TMainWindowLayout&, TMainWindowView& view)
{
    TBoardView& board = view.board;
    if (!SolveShared().startUp.IsShellInitialised())
        return;
    view.window.inSizeMoveLoop = false;
    // The position is about to change or has just changed under the animation, so no man can be
    // picked up until it is over.
    if (IsMoveAnimationRunning())
        return;
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!problem || !position || IsCurrentProblemPending())
        return;
    const int square = IsPointOnBoardPicture(x, y) ? SquareAtPoint(x, y, board.boardFlipped) : -1;
    // While the start position is edited, men of both colours can be dragged, and a press on the
    // palette selects at once without opening a drag.
    if (IsSettingAtStart()) {
        if (square >= 0 && position->m_aBoard[square] != PIECE_EMPTY)
            PickUp(board, square);
        if (OnPalette(x, y)) {
            if (const std::uint8_t choice = PaletteChoiceAt(x, y)) {
                board.paletteSelection = choice;
                Repaint();
            }
        }
        return;
    }
    // In play mode a drag needs plies left to play and a man of the side to move.
    if (square < 0 || position->m_shPliesLeft == 0)
        return;
    const BYTE colour = position->IsWhiteToMove() ? COLOR_WHITE : COLOR_BLACK;
    if ((position->m_aBoard[square] & colour) != 0)
        PickUp(board, square);
}

namespace {

// The left button on the progress bar, the icons and the header, tried first.
bool ClickOnIconsAndHeader(TMainWindowView& view, int x, int y, const TMainWindowLayout& layout)
{
    if (RectContains(layout.progressPanel, x, y)) {
        if (auto* frame = dynamic_cast<TMainWindowServices*>(MainWindowOrNull()))
            frame->ResizeForProgressPanel(true);
        return true;
    }
    if (RectContains(layout.peekedThread, x, y))
        CyclePeekedThread(y, layout.peekedThread); // and on to the next areas
    if (RectContains(layout.tag, x, y)) {
        ShowTagCombo(0);
        return true;
    }
    if (RectContains(layout.mainVariantMark, x, y)) {
        SaveMovesAsMainVariant();
        return true;
    }
    if (RectContains(layout.threads, x, y) && !IsCurrentProblemPending()) {
        ChangeThreadCount(y, layout.threads);
        return true;
    }
    if (RectContains(layout.problemNumber, x, y)) {
        ShowProblemCombo(0);
        return true;
    }
    // Links are tried before the description, so where the two overlap the click opens the link
    // and not the editor.
    for (std::size_t i = 0; i < layout.links.size(); ++i)
        if (RectContains(layout.links[i], x, y)) {
            view.chosenDescriptionLink = static_cast<int>(i);
            OpenChosenDescriptionLink(view.chosenDescriptionLink, layout.linkTargets);
            return true;
        }
    if (RectContains(layout.description, x, y)) {
        OpenDescriptionEditor();
        return true;
    }
    if (RectContains(layout.options, x, y)) {
        ShowOptionsDialog(MainWindowOrNull());
        return true;
    }
    return false;
}

// A move of the position details is played.
bool PlayDetailsEntryAt(const TBoardView& board, int x, int y, const TMainWindowLayout& layout)
{
    if (board.dragOriginSquare != -1 || IsCurrentProblemPending() ||
        SolveShared().variantPresentation.IsActive())
        return false;
    // The move is copied out of the layout, so that nothing of the layout is used after the lock
    // has gone.
    std::optional<TMove> move;
    {
        // Read under the status lock, as the markers are; the move is played once it is let go.
        const auto held = SolveShared().status.Hold();
        for (const TMainWindowLayout::TDetailsEntry& entry : layout.details)
            if (RectContains(entry.rect, x, y)) {
                move = TMove::FromWord(entry.move);
                break;
            }
    }
    // A move that is not played answers false, and the click goes on to the other areas.
    return move && PlayListedMove(*move);
}

// Then the moves-made list or the position details, a drop in play
// mode, the tabs.
bool ClickOnListOrDrop(TMainWindowView& view, int x, int y, const TMainWindowLayout& layout)
{
    TBoardView& board = view.board;
    if (view.window.rightPanelTab == 1 && PlayDetailsEntryAt(board, x, y, layout))
        return true;
    if (view.window.rightPanelTab == 0) {
        TMarkerHit hit;
        // Markers come before the list, so a click on a marker does not also jump to the move
        // beneath it.
        if (VariantMarkerHitTest(x, y, layout, hit)) {
            ShowMarkerVariant(hit);
            return true;
        }
        if (OnMovesList(x, y, layout) && JumpInMovesList(board, x, y, layout))
            return true;
    }
    // An open drag in play mode takes the release wherever it lands; DropInPlayMode cancels it if
    // that is not on the board.
    if (IsMovePlayMode(board) && board.dragOriginSquare != -1) {
        DropInPlayMode(board, x, y);
        return true;
    }
    if (RectContains(layout.movesTab, x, y) || RectContains(layout.detailsTab, x, y)) {
        view.window.rightPanelTab = RectContains(layout.movesTab, x, y) ? 0 : 1;
        Repaint();
    }
    return false;
}

// Then the hand tool, the move icons, the save icon, the stipulation box.
bool ClickOnBoardTools(int x, int y, const TMainWindowLayout& layout)
{
    if (RectContains(layout.hand, x, y)) {
        TogglePositionSettingMode();
        return true;
    }
    const bool bFree = !IsCurrentProblemPending() && !IsPresentationOrShowActive();
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (RectContains(layout.redo, x, y) && bFree && problem) {
        // Looked up with find, so that a mere click does not create an empty list for the problem.
        // With nothing to redo the click is not taken here.
        const auto redo = DisplayedProblem().redoLists.find(problem->m_nNumber);
        if (redo != DisplayedProblem().redoLists.end() && !redo->second.moves.empty()) {
            RedoMove(false);
            return true;
        }
    }
    if (RectContains(layout.undo, x, y) && bFree) {
        UndoMoves(true, false);
        return true;
    }
    // The save icon takes the click only if the problem has unsaved changes.
    if (RectContains(layout.save, x, y) && IsCurrentProblemModified()) {
        if (!SaveProblemFileCommand())
            ShowMessageBoxByLanguage(MainWindowOrNull(),
                                     SelectTextByLanguage(L"Błąd zapisu do pliku", L"Error saving to file",
                                                          L"Помилка збереження у файл"),
                                     TCaption::Error, wxOK | wxICON_WARNING);
        return true;
    }
    // The left button's lower half starts below (bottom - top) / 2 of the box's inclusive
    // rectangle, y 14; the right button's (ChangeStipulationByTen) below half its height, 15.
    return RectContains(layout.stipulation, x, y) && ChangeStipulation(y > (layout.stipulation.GetBottom() - layout.stipulation.y) / 2 ? -1 : 1);
}

// Last the board and the palette while editing, the start/stop
// button and the arrows to the neighbouring problems.
void ClickOnBoardAndButtons(TBoardView& board, int x, int y)
{
    TSettingClick click;
    if (IsPointOnBoardPicture(x, y) && IsSettingAtStart() && !IsCurrentProblemPending())
        PositionSettingEdit(board, SquareAtPoint(x, y, board.boardFlipped), click);
    // A drop on the board has closed its drag in the call above. What is still open was released
    // elsewhere, and the man is removed.
    if (board.dragOriginSquare != -1) {
        RemoveDraggedMan(board, click);
        return;
    }
    if (OnPalette(x, y) && IsSettingAtStart()) {
        if (const std::uint8_t choice = PaletteChoiceAt(x, y)) {
            board.paletteSelection = choice;
            Repaint();
        }
        return;
    }
    if (OnStartStop(x, y)) {
        StartStopClick(x, false);
        return;
    }
    // The header's arrows: x 0 to 30 goes to the problem before, x 598 and up to the next one,
    // both down to y 30.
    if (y <= 30 && (x < 31 || x > 597))
        NavigateToProblem(x <= 30 ? -1 : 1, false, true, true);
}

} // namespace

void BoardClickHandler(int x, int y, bool bMiddle, const TMainWindowLayout& layout, TMainWindowView& view)
{
    if (!SolveShared().startUp.IsShellInitialised())
        return;
    // The outermost click finds 0 here. A click that arrives from a message loop inside it finds 1
    // and returns, and TRestore puts the old value back on every way out, an exception included.
    const std::uint8_t old = g_clickHandlerActive++;
    struct TRestore {
        std::uint8_t value;
        ~TRestore() { g_clickHandlerActive = value; }
    } restore{old};
    if (old != 0 && old != 255)
        return;
    view.board.illegalTarget = false;
    // The corner is the start/stop button's: a click left of x 15 elsewhere (the board's edge) is none.
    view.solveButtonCornerClicked = x < 15 && y < 477 && OnStartStop(x, y);
    // While a move is being shown only the start/stop button answers, and only if a presentation
    // or a main-variant play is there to be stopped.
    if (IsMoveAnimationRunning()) {
        if (OnStartStop(x, y) && IsPresentationOrShowActive())
            StartStopClick(x, bMiddle);
        return;
    }
    // The middle button has a meaning on the start/stop button alone.
    if (bMiddle) {
        if (OnStartStop(x, y))
            StartStopClick(x, true);
        return;
    }
    // The order matters: each function stops the chain by answering true, and
    // ClickOnBoardAndButtons, which would remove a man dragged off the board, comes only when none
    // did.
    if (ClickOnIconsAndHeader(view, x, y, layout) || ClickOnListOrDrop(view, x, y, layout) ||
        ClickOnBoardTools(x, y, layout))
        return;
    ClickOnBoardAndButtons(view.board, x, y);
}

namespace {

// Right button on the start/stop control: all solutions when idle, else a pause.
void RightClickOnStartStop()
{
    if (!IsCurrentProblemPending() && !IsPresentationOrShowActive()) {
        if (wxGetKeyState(WXK_CONTROL))
            RequestHeuristicsDialogForNextSolve();
        StartSolve(true);
    } else if (!g_pauseInProgress) {
        // Keeps a second right click from asking for another pause while PauseSolving is still at
        // work.
        g_pauseInProgress = true;
        PauseSolving(wxGetKeyState(WXK_CONTROL) && SolveShared().peekedThread.IsOneThreadPeeked());
        g_pauseInProgress = false;
    }
}

// Right button on the board while the start position is edited: the man under the point goes.
void RemoveManAt(const TBoardView& board, int x, int y)
{
    if (IsCurrentProblemPending() || IsMovePlayMode(board) || !DisplayedProblem().currentProblem.load())
        return;
    TChessboard* shown = DisplayedProblem().displayedPosition.load();
    const int square = SquareAtPoint(x, y, board.boardFlipped);
    if (!shown || square < 0 || shown->m_aBoard[square] == PIECE_EMPTY)
        return;
    // Recorded before the square is emptied, so that the record still has the man on it.
    RecordProblemChange(*shown, true, nullptr, nullptr);
    shown->m_aBoard[square] = PIECE_EMPTY;
    AfterSettingEdit();
}

// Right button on the back or forward control: up to ten moves taken back or replayed.
void StepTenMoves(bool bBack)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (IsCurrentProblemPending() || !problem)
        return;
    if (bBack) {
        // Only the position the last step ends on is asked of the online tablebase.
        const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
        const int made =
            displayed ? static_cast<std::int16_t>(displayed->m_shPliesAtStart - displayed->m_shPliesLeft) : 0;
        // The plies played so far, at most ten: 9 at the start and 3 left makes 6 steps back,
        // while 14 played plies make 10.
        const int n = std::clamp(made, 0, 10);
        for (int i = 1; i <= n; ++i)
            UndoMoves(true, i < n);
        return;
    }
    const auto redo = DisplayedProblem().redoLists.find(problem->m_nNumber);
    const int n =
        redo == DisplayedProblem().redoLists.end() ? 0 : std::min<int>(10, static_cast<int>(redo->second.moves.size()));
    for (int i = 1; i <= n; ++i)
        RedoMove(i < n);
}

// Right button on the stipulation while editing: ten moves more (upper half) or less (lower half).
void ChangeStipulationByTen(int y, const TMainWindowLayout& layout)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    RecordProblemChange(*problem->GetStartPosition(), true, nullptr, nullptr);
    AddToStipulation(*problem, y - layout.stipulation.y > layout.stipulation.height / 2 ? -10 : 10);
    // The hook is optional and is called only if one is set.
    if (GetDisplayHooks().reapplyProgressPanelSize)
        GetDisplayHooks().reapplyProgressPanelSize();
    Repaint();
}

// Right button on the panels: the description links, the variant markers, the moves list
// and the main-variant mark open their menus.
void RightClickOnPanels(TMainWindowView& view, int x, int y, const TMainWindowLayout& layout)
{
    for (std::size_t i = 0; i < layout.links.size(); ++i)
        if (RectContains(layout.links[i], x, y)) {
            // Remembered before the menu opens, because the menu's commands need to know which
            // link was meant.
            view.chosenDescriptionLink = static_cast<int>(i);
            PopupAt(res::MENU_DESCRIPTION_LINK, x, y);
            return;
        }
    TMarkerHit hit;
    if (VariantMarkerHitTest(x, y, layout, hit))
        OpenVariantsThroughMoveMenu(x, y, hit, layout);
    else if (OnMovesList(x, y, layout) && !IsCurrentProblemPending() && view.window.rightPanelTab == 0)
        ChooseCommentTarget(view, x, y, layout);
    else if (RectContains(layout.mainVariantMark, x, y))
        OpenStoredVariantsMenu(x, y);
}

} // namespace

void BoardRightClick(int x, int y, const TMainWindowLayout& layout, TMainWindowView& view)
{
    // OpenAnalysisLineMenu opens its menu as part of this test, so it has to stay last, after
    // start-up and animation have been ruled out.
    if (!SolveShared().startUp.IsShellInitialised() || IsMoveAnimationRunning() || OpenAnalysisLineMenu(view, x, y))
        return;
    view.solveButtonCornerClicked = OnStartStop(x, y) && x < 15 && y < 477;
    if (RectContains(layout.problemNumber, x, y)) {
        ShowProblemCombo(1);
    } else if (OnStartStop(x, y)) {
        RightClickOnStartStop();
    } else if (IsPointOnBoardPicture(x, y)) {
        RemoveManAt(view.board, x, y);
    } else if (RectContains(layout.undo, x, y) || RectContains(layout.redo, x, y)) {
        StepTenMoves(RectContains(layout.undo, x, y));
    } else if (RectContains(layout.stipulation, x, y) && !IsCurrentProblemPending() && !IsMovePlayMode(view.board)) {
        ChangeStipulationByTen(y, layout);
    } else if (RectContains(layout.tag, x, y)) {
        ShowTagCombo(1);
    } else {
        RightClickOnPanels(view, x, y, layout);
    }
}

std::wstring MovesListTooltipAt(int x, int y, const TMainWindowLayout& layout, const TMainWindowView& view)
{
    // Markers are tried first and on either tab, so their hint comes before that of the move
    // beneath.
    for (const TVariantMarker& marker : layout.markers)
        if (RectContains(marker.rect, x, y))
            return SelectTextByLanguage(L"Kliknij prawym przyciskiem, aby wyświetlić menu z wariantami/odgałęzieniami",
                                        L"Right click to display context menu with variants/branches",
                                        L"Клацніть правою кнопкою, щоб показати меню з варіантами/відгалуженнями");
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!problem || !position || view.window.rightPanelTab != 0 || !OnMovesList(x, y, layout) ||
        layout.lastListedRow < 0)
        return {};
    const int row = (y - 130) / layout.movesRowHeight;
    const int column = (x - 440) / 80;
    // Nothing is shown in the first 35 pixels of the list or on a cell after the last listed move.
    if (x < 475 || 2 * row + column > 2 * layout.lastListedRow + layout.lastListedColumn)
        return {};
    // The same index as in ChooseCommentTarget, so the tooltip and the comment command refer to
    // the same move.
    const int c = static_cast<int>(MoveListCellToIndex(row, column, layout)) - layout.movesOffset;
    const std::wstring comment = ListedMoveComment(*problem, *position, c);
    if (!comment.empty())
        return comment;
    return SelectTextByLanguage(
        L"Naciśnij prawy przycisk myszy, aby dodać komentarz do posunięcia (dostępne tylko, jeśli posunięcie należy "
        L"już do wariantu). Naciśnij lewy przycisk myszy, aby wykonać to posunięcie na szachownicy.",
        L"Press the right mouse button to add a comment to the move (available only if the move is already a part "
        L"of a variant). Press the left mouse button to make this move on the chessboard.",
        L"Натисніть праву кнопку миші, щоб додати коментар до ходу (доступно, лише якщо хід уже є частиною "
        L"варіанту). Натисніть ліву кнопку миші, щоб зробити цей хід на дошці.");
}
