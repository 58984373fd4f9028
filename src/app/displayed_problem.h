// The problem and the position that the main window shows, the problems being
// solved, the saved state of the displayed problem (to detect and discard
// unsaved changes), the navigation history, the moves taken back, the inline
// editors' saved texts and the small geometry of the board view.
//
// Everything here belongs to the user-interface thread, except where a
// comment says otherwise. Operations that must repaint or refresh menus call
// the hooks that the main window installs (SetDisplayHooks), so this unit
// never reaches a window itself; without hooks (tests, batch use) they do
// nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/change_history.h"
#include "app/main_window_owner.h"
#include "app/solve_reports.h"
#include "board/chessboard.h"
#include "platform/critical_section.h"
#include "problems/sort_indications.h"
#include "problems/variants.h"
#include "registers/temporary/spin_lock.h"

class TChessProblem;
class wxWindow;
struct TSearchContext;

// ---------------------------------------------------------------------------
// Hooks into the main window and the services started with it.

struct TDisplayHooks {
    // Recomputes the enabled and checked states of the menus.
    std::function<void()> refreshMenuState;
    // Invalidates the whole main window, with or without erasing.
    std::function<void(bool erase)> invalidateMainWindow;
    // Invalidates a rectangle of the main window (client pixels, width and height).
    std::function<void(int x, int y, int width, int height, bool erase)> invalidateRect;
    // Whether the board is drawn from Black's side.
    std::function<bool()> isBoardFlipped;
    // Takes back the last move made on the board (the move-back command).
    std::function<void()> takeBackMove;
    // Puts the stored main variant of the displayed problem on the board; the
    // status text is emptied first unless the caller keeps what it shows.
    std::function<void(bool bClearStatus)> displayMainVariant;
    // Re-applies the large progress panel when it is on.
    std::function<void()> reapplyProgressPanelSize;
    // Sets the engine's progress callback back to the shell's recorder.
    std::function<void()> restoreProgressCallback;
    // The tablebase answer cache and the online query.
    std::function<void()> clearLichessAnswers;
    std::function<void(const TChessboard& startPosition)> loadLichessAnswers;
    // Starts an online query for the position; its answer is to reach OnTablebaseAnswer.
    std::function<void(const TChessboard& position)> startTablebaseQuery;
    // The position-setting mode of the window's board, and switching it.
    std::function<bool()> isPositionSettingMode;
    std::function<void(bool on)> setPositionSettingMode;
    // The square the window's board highlights (-1 none), and changing it.
    std::function<int()> highlightedSquare;
    std::function<void(int square)> setHighlightedSquare;
    // Turns the window's right panel to the moves made.
    std::function<void()> showMovesMadeTab;
    // Closes the variant box (choose, remove or rename a stored variant) when it is open.
    std::function<void()> closeVariantCombo;
    // Resets the board's stored-variant selection (the variant markers' click cycle).
    std::function<void()> resetVariantSelection;
    // Whether the last click on the start/stop button hit its corner; the click is used up.
    std::function<bool()> takeSolveButtonCornerClick;
};

// Installs the hooks (UI thread, at start-up); empty members do nothing.
void SetDisplayHooks(TDisplayHooks hooks);
const TDisplayHooks& GetDisplayHooks();
// A box under the information caption with the information icon (or the
// one given), owned by the main window; the user's answer.
int InformUser(const std::wstring& text);
int InformUser(const std::wstring& text, long icon);

// Runs the menu refresh hook. Callable from any thread: off the UI thread the
// refresh is queued to it.
void RequestMenuRefresh();
// Invalidates the whole main window (any thread; queued off the UI thread).
void RepaintMainWindow(bool erase);
// Invalidates the progress panel's rectangle with erasing (any thread).
void InvalidateProgressPanel();
// Invalidates the 50 x 50 square of a file and rank (0..7), without erasing
// (any thread).
void InvalidateBoardSquare(int file, int rank);
// 7 - file on a flipped board, else the file.
int ToViewFile(int file);
// The window's board (UI thread): whether it is in the position-setting mode
// (false without a window) and switching the mode; the square it highlights
// (-1 none, and without a window) and changing it; turning its right panel
// to the moves made. Without a window the changes do nothing.
bool IsPositionSettingMode();
void SetPositionSettingMode(bool on);
int HighlightedBoardSquare();
void SetHighlightedBoardSquare(int square);
void ShowMovesMadeTab();
// The last click on the window's start/stop button hit its top-left corner
// (false without a window); the click is used up.
bool TakeSolveButtonCornerClick();

// ---------------------------------------------------------------------------
// The current problem and the displayed position.

// Makes a problem of the open collection current (null: none). Another
// problem than before empties the undo and redo histories. Does not display
// it; the caller follows with SetDisplayedPosition.
void SetCurrentProblem(TChessProblem* problem);
// Forgets the current problem, the displayed position, the navigation history
// and the undo and redo histories; called before the open collection is
// replaced or emptied.
void ClearDisplayedProblem();
// When the current problem is no longer in the open collection, forgets it
// (and the displayed position). True when a current problem remains.
bool EnsureCurrentProblemExists();
// The current problem's position in the open collection's map, or its end.
std::map<std::int32_t, TChessProblem*>::iterator CurrentProblemIterator();

// A solve thread writes its problem's start position (depth, checks, even a
// new record for another thread count), so from before the thread starts until
// the solve has ended the window shows and reads a copy of it, taken on the
// user-interface thread. These three run on the UI thread.
//
// Takes the copy of the problem's start position for the solve and shows it
// wherever the start position was shown.
void BeginStartPositionCopy(TChessProblem& problem, std::uint64_t solveId);
// The solve has left the start position (`start`, which the engine may have
// replaced): it is shown again where the copy was, and the copy goes. A later
// solve's copy of the problem stays.
void EndStartPositionCopy(TChessProblem& problem, std::uint64_t solveId, TChessboard* start);
// The start position as the window is to read it: the copy while the problem
// is solved, else the start position itself; null without a problem.
TChessboard* ShownStartPosition(const TChessProblem* problem);

// Makes the position (of its owning problem) the displayed one: loads the
// problem's solved-positions files when they are still to be read, installs
// the engine-restart callback, refreshes the tablebase answers of a problem
// newly shown, refreshes the menus and, unless asked not to, starts an online
// tablebase query. Called from a solve thread it runs on the UI thread.
void SetDisplayedPosition(TChessboard* position, bool bSkipTablebaseQuery = false);
// The engine-restart callback the shell installs for the process (runs on a
// solve thread): the displayed problem shows its new start position.
void RestoreDisplayAfterEngineRestart(TChessProblem* problem, int unused);
// Callback of the online tablebase query (any thread): repaints when an
// answer (state 1) concerns the displayed position.
void OnTablebaseAnswer(const std::string& answerKey, int state);
// Scheduler worker hook (worker threads): when the progress panel's thread
// view shows the ending worker's context, shows the replacement instead.
// Returns the context shown before.
TSearchContext* SchedulerWorkerDoneHook(TSearchContext* workerContext, TSearchContext* replacement);

// ---------------------------------------------------------------------------
// Problems being solved (any thread). The sets are solve control's
// (TPendingProblems of TSolveSharedState, app/solve_thread_services.h).

void MarkCurrentProblemPending(bool on);
// Takes the number out of the pending set only: a stop asked for stays
// recorded until the problem's solve thread has ended.
void ErasePendingProblem(std::int32_t problemNumber);
void MarkProblemPending(bool on, std::int32_t problemNumber);
bool IsAnySolvePending();
// True when the number is pending; with bRequestStop it is then also marked
// as asked to stop.
bool CheckProblemPending(std::int32_t problemNumber, bool bRequestStop);
bool IsStopRequested(std::int32_t problemNumber);
bool IsCurrentProblemPending();
// The largest problem number of the open collection, -1 when it is empty.
std::int32_t GetLastProblemNumber();

// ---------------------------------------------------------------------------
// Change tracking of the displayed problem.

struct TRememberedProblemState {
    std::int16_t moves = 0;
    std::int32_t type = -1;
    std::wstring description;
    std::array<BYTE, 64> startSquares{};
    std::array<BYTE, 64> displayedSquares{}; // free play only
    bool bHasDisplayedSquares = false;
    TVariantMap variants;
    std::set<std::wstring> tags;
    TSortIndicationMap sortIndications;
    std::uint8_t bNewProblem = 0;
};

// Takes the current problem's state as its saved one; with bNewProblem the
// "New Problem" state, which any real problem differs from.
void RememberCurrentProblemState(bool bNewProblem = false);
bool IsCurrentProblemModified();
// Drops the unsaved changes (the user declined to save). A new problem is
// removed and the last problem of the collection shown: true. A stored
// problem gets its saved state back: false.
bool DiscardCurrentProblemChanges();

// The undo and redo histories (app/change_history.h) hold steps of the
// displayed problem. Records the state before an edit of the position's
// problem: empties the redo history when asked, pushes the problem's state
// (with the old description or the old variants in place of the current
// ones, when given) and refreshes the menus.
void RecordProblemChange(const TChessboard& position, bool bClearRedo, const std::wstring* oldDescription,
                         const TVariantMap* oldVariants);
// Empties both histories (another problem became current) and refreshes the menus.
void ClearChangeHistories();

// ---------------------------------------------------------------------------
// Navigation history of visited problems.

// Drops the entries after the index, appends the number and returns the new index.
std::int32_t PushNavigationHistory(std::int32_t problemNumber);

// ---------------------------------------------------------------------------
// Moves taken back, per problem number; the last entry is the next to replay.

using TRedoList = TMoveWithTextList;

// ---------------------------------------------------------------------------
// The displayed problem: what the window shows and the histories that belong
// to it. One instance lives as long as the program, owned by the application
// object (app/app.cpp), made before the main window and destroyed after it
// and after the solve threads have ended; the tests make their own. The main
// frame holds a reference to it and hands it to the commands
// (TMainWindowServices::Displayed); the free functions of this unit and of
// the units below the window reach it through DisplayedProblem().

class TDisplayedProblem {
public:
    // The collection's problem shown on the board; null when there is none
    // (an empty or unloaded collection). Changed on the UI thread only,
    // through SetCurrentProblem / ClearDisplayedProblem.
    std::atomic<TChessProblem*> currentProblem{nullptr};
    // Its number, or -1: what other threads may read without touching the problem.
    std::atomic<std::int32_t> currentProblemNumber{-1};
    // The position drawn on the board (a problem's start position or a
    // position after moves made); null when none.
    std::atomic<TChessboard*> displayedPosition{nullptr};

    // Flags read by the painter and the display code.
    std::atomic<std::uint8_t> pending{0};        // IsCurrentProblemPending, kept up to date
    std::atomic<std::uint8_t> previewActive{0};  // the problem box previews problems
    std::atomic<std::int32_t> variantPresentationCount{0};

    // The saved state of the current problem (RememberCurrentProblemState).
    TRememberedProblemState remembered;
    // The undo and redo histories of the current problem's edits.
    TChangeHistories changes;

    // The visited problems and the index of the one shown (-1 when empty).
    std::vector<std::int32_t> navigationHistory;
    std::int32_t navigationIndex = -1;
    // The text shown as the status after the next navigation (then emptied).
    std::wstring navigationMessage;

    // Moves taken back, per problem number; the last entry is the next to replay.
    std::map<std::int32_t, TRedoList> redoLists;

    // Makes the problem (null: none) current with its number; true when it
    // is another problem than before. SetCurrentProblem adds what follows.
    bool MakeCurrent(TChessProblem* problem);

    // Drops the entries after the index, appends the number and returns the new index.
    std::int32_t PushNavigation(std::int32_t problemNumber);
    // Forgets the visited problems.
    void ClearNavigation();
    // Moves the index one entry back or forward and returns the problem
    // number there; -1, the index unchanged, when there is no such entry.
    std::int32_t StepNavigationBack();
    std::int32_t StepNavigationForward();

    // A move was made on the board of a problem (-1: the current one): the
    // same move as the next one to replay uses it up, any other move drops
    // the list.
    void SyncRedoMoves(const TMove& move, std::int32_t problemNumber);
    // Empties the moves taken back of the current problem.
    void ClearCurrentRedoMoves();
};

// The instance the program or the test runs with (installed by its owner).
TDisplayedProblem& DisplayedProblem();
// Installs the instance (null: none); returns the one installed before.
TDisplayedProblem* InstallDisplayedProblem(TDisplayedProblem* displayed);

// A move was made on the board of a problem (-1: the current one): the same
// move as the next one to replay uses it up, any other move drops the list.
void SyncRedoMovesWithMove(const TMove& move, std::int32_t problemNumber = -1);
// Empties the moves taken back of the current problem.
void ClearCurrentRedoMoves();

// ---------------------------------------------------------------------------
// Inline editors and combo boxes. Whoever opens a control registers it with
// the function that destroys it; the Close operations below end the edit.

// Opens the edit of the current problem's description (the text is saved for cancel).
void BeginDescriptionEdit(std::function<void()> destroyControl);
bool IsDescriptionEditorOpen();
// Opens the edit of the annotation of move `moveIndex` of the named variant of
// the current problem; the annotation and the variants are saved.
void BeginCommentEdit(const std::wstring& variantName, std::size_t moveIndex, std::function<void()> destroyControl);
bool IsCommentEditorOpen();
// The last change of the comment text removed a "]".
void SetCommentBracketRemoved(bool removed);

void CloseDescriptionEditor(bool bCancel);
void CloseCommentEditor(bool bCancel);
// Closes both editors as a save leaves them: their texts stand as saved, so
// the closing records no change.
void CloseEditorsAfterSave();

void BeginProblemCombo(std::function<void()> destroyControl);
bool IsProblemComboOpen();
void CloseProblemCombo();
void BeginTagCombo(std::function<void()> destroyControl);
bool IsTagComboOpen();
void CloseTagCombo();

// ---------------------------------------------------------------------------
// Find support.

// A Find text with blanks at either end that is a FEN once trimmed is trimmed.
void NormalizeFindTextAsFEN(std::wstring& findText);

// ---------------------------------------------------------------------------
// Screen areas: inclusive at both ends.

struct TScreenArea {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
void SetRectangle(TScreenArea& area, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
void InitArea(TScreenArea& area, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
bool IsPointInArea(const TScreenArea& area, std::int32_t x, std::int32_t y);
void ShrinkArea(TScreenArea& area);
bool AreasDiffer(const TScreenArea& a, const TScreenArea& b);

// ---------------------------------------------------------------------------
// Other names the window code uses for the same operations.

inline bool IsAnyProblemPending() { return IsAnySolvePending(); }
inline bool IsProblemPending(std::int32_t problemNumber, bool bRequestStop)
{
    return CheckProblemPending(problemNumber, bRequestStop);
}
inline std::int32_t FindProblemListIndex(std::int32_t problemNumber) { return PushNavigationHistory(problemNumber); }
inline void AppendMoveToMovesMade(const TMove& move, std::int32_t problemNumber)
{
    SyncRedoMovesWithMove(move, problemNumber);
}
