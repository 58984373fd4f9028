#include "app/displayed_problem.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include <wx/msgdlg.h>

#include "app/change_history.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/fen.h"
#include "board/material_counts.h"
#include "engine/shell/solve.h"
#include "platform/invariant_check.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"

namespace {

TDisplayedProblem* g_displayed = nullptr;

} // namespace

TDisplayedProblem& DisplayedProblem()
{
    TQ_CHECK(g_displayed != nullptr);
    return *g_displayed;
}

TDisplayedProblem* InstallDisplayedProblem(TDisplayedProblem* displayed)
{
    TDisplayedProblem* before = g_displayed;
    g_displayed = displayed;
    return before;
}

namespace {

TDisplayHooks g_hooks;

// The problem whose tablebase answers were handled last. Only compared, never
// followed: the problem may be gone.
const TChessProblem* g_lastTablebaseProblem = nullptr;

// An open inline control: the function that destroys it, and for the editors
// the problem they edit (compared with the current problem before the edit is
// applied, so a problem that went away is never touched).
struct TOpenControl {
    bool bOpen = false;
    std::function<void()> destroy;
    const TChessProblem* problem = nullptr;

    // Marks the control closed first, so that notifications sent while it is
    // destroyed find it closed.
    void Close()
    {
        bOpen = false;
        std::function<void()> destroyNow = std::move(destroy);
        destroy = nullptr;
        if (destroyNow)
            destroyNow();
    }
};

TOpenControl g_descriptionEditor;
std::wstring g_savedDescription;

TOpenControl g_commentEditor;
std::wstring g_commentVariantName;
std::size_t g_commentMoveIndex = 0;
std::wstring g_savedComment;
TVariantMap g_savedVariants;
bool g_bCommentBracketRemoved = false;

TOpenControl g_problemCombo;
TOpenControl g_tagCombo;

// The window's copies of the start positions that solve threads work on. The
// lock is for batch use, where no UI thread exists and solve threads end their
// copies themselves.
struct TStartPositionCopy {
    std::uint64_t solveId = 0;
    TChessboard* start = nullptr; // the position copied: only compared while it is solved
    std::unique_ptr<TChessboard> copy;
};
std::mutex g_startCopiesLock;
std::map<const TChessProblem*, TStartPositionCopy> g_startCopies;

// What the window shows for a position: the copy of a start position being
// solved, else the position itself.
TChessboard* ShownInPlaceOf(TChessboard* position)
{
    std::lock_guard lock(g_startCopiesLock);
    for (auto& [problem, entry] : g_startCopies)
        if (position != nullptr && (entry.start == position || entry.copy.get() == position))
            return entry.copy.get();
    return position;
}

// The start position of which the position is the window's copy, else the position itself.
TChessboard* OriginalOf(TChessboard* position)
{
    std::lock_guard lock(g_startCopiesLock);
    for (auto& [problem, entry] : g_startCopies)
        if (position != nullptr && entry.copy.get() == position)
            return entry.start;
    return position;
}

// Drops the copies of one problem (null: of all); the display must not show them.
void ForgetStartPositionCopies(const TChessProblem* problem)
{
    std::lock_guard lock(g_startCopiesLock);
    if (problem == nullptr)
        g_startCopies.clear();
    else
        g_startCopies.erase(problem);
}

void CallHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// Reads both solved-sub-problems files of the problem afresh, on every display, unless its
// register has no files: what another instance or a solve stored since shows at once.
// Missing files are no error.
void LoadRegisterFilesOnDisplay(TChessProblem& problem)
{
    TChessboardRegister<bool>* reg = problem.GetSolvedSubproblemsRegister();
    // While the problem is being solved its solve owns the register: a reload there would empty
    // it under the solve, whose next store would write the half-read register over the file.
    const bool bSolving = CheckProblemPending(problem.m_nNumber, false);
    // A register not yet given its problem's position has an empty id, which names no file of
    // this problem (every such register would share the one name).
    if (reg && !reg->AreFilesDisabled() && reg->m_Id.m_shBitCount > 0 && !bSolving) {
        try {
            reg->m_RecordFilePath = reg->m_Id.GetCspdbFilePath();
            reg->m_ProblemFilePath = reg->m_Id.GetCpdbFilePath();
            reg->LoadFile();
            reg->LoadProblemRecordFile();
        } catch (const std::exception&) {
        } catch (const std::string&) {
        }
    }
    if (!bSolving)
        problem.m_bRegisterFilesPending = 0;
}

// The start position given the stipulation's plies and validated as a start,
// its men counted for the heuristics and its counters reset. A start that does
// not validate is shown as it is (the solve says why): thrown on from a window
// command, the exception would end the program.
void ResetStartDepth(TChessProblem& problem)
{
    TChessboard* start = problem.m_pStartPosition;
    if (!start)
        return;
    try {
        SetDepthAndValidateStart(*start, static_cast<WORD>(problem.m_shPlies), true, nullptr);
    } catch (const ChessException&) {
    }
}

void SetDisplayedPositionOnUiThread(TChessboard* position, bool bSkipTablebaseQuery)
{
    // The problem's own record of where it stands names the start position,
    // the window shows the copy while the start position is being solved.
    TChessboard* const shown = ShownInPlaceOf(position);
    position = OriginalOf(position);
    TChessProblem* problem = shown ? shown->m_pProblem : nullptr;
    const bool bPreviewing =
        DisplayedProblem().variantPresentationCount.load() != 0 || DisplayedProblem().previewActive.load() != 0;
    const bool bProblemChanged = problem && problem != g_lastTablebaseProblem && !bPreviewing;

    if (problem)
        LoadRegisterFilesOnDisplay(*problem);

    // The engine-restart callback is the process's one, installed at start-up
    // (InstallSolverPrompts), and acts only for the current problem: the same as
    // installing it in every problem displayed.
    DisplayedProblem().displayedPosition.store(shown);
    if (problem)
        problem->m_pCurrentPosition = position;
    DisplayedProblem().pending.store(IsCurrentProblemPending() ? 1 : 0);

    if (bProblemChanged) {
        g_lastTablebaseProblem = problem;
        if (!CheckProblemPending(problem->m_nNumber, false)) {
            if (!IsAnySolvePending())
                CallHook(g_hooks.clearLichessAnswers);
            const TChessboard* start = problem->m_pStartPosition;
            if (Settings().lichessLevels >= 0 && start && 2 + CountNonKingMen(*start) <= 7 &&
                g_hooks.loadLichessAnswers)
                g_hooks.loadLichessAnswers(*start);
        }
    }

    RequestMenuRefresh();

    if (shown && !bSkipTablebaseQuery && !bPreviewing && g_hooks.startTablebaseQuery)
        g_hooks.startTablebaseQuery(*shown);
}

void RefreshDisplayedPendingFlag()
{
    DisplayedProblem().pending.store(IsCurrentProblemPending() ? 1 : 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Hooks and repaints.

void SetDisplayHooks(TDisplayHooks hooks)
{
    g_hooks = std::move(hooks);
}

const TDisplayHooks& GetDisplayHooks()
{
    return g_hooks;
}

int InformUser(const std::wstring& text)
{
    return InformUser(text, wxICON_INFORMATION);
}

int InformUser(const std::wstring& text, long icon)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Information, wxOK | icon);
}

void RequestMenuRefresh()
{
    PostToUiThread([] { CallHook(g_hooks.refreshMenuState); });
}

void RepaintMainWindow(bool erase)
{
    PostToUiThread([erase] {
        if (g_hooks.invalidateMainWindow)
            g_hooks.invalidateMainWindow(erase);
    });
}

void InvalidateProgressPanel()
{
    const TPanelRect rect = SolveShared().status.Lock()->m_panelRect;
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    PostToUiThread([rect] {
        if (g_hooks.invalidateRect)
            g_hooks.invalidateRect(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, true);
    });
}

int ToViewFile(int file)
{
    const bool flipped = g_hooks.isBoardFlipped && g_hooks.isBoardFlipped();
    return flipped ? 7 - file : file;
}

bool IsPositionSettingMode()
{
    return g_hooks.isPositionSettingMode && g_hooks.isPositionSettingMode();
}

void SetPositionSettingMode(bool on)
{
    if (g_hooks.setPositionSettingMode)
        g_hooks.setPositionSettingMode(on);
}

int HighlightedBoardSquare()
{
    return g_hooks.highlightedSquare ? g_hooks.highlightedSquare() : -1;
}

void SetHighlightedBoardSquare(int square)
{
    if (g_hooks.setHighlightedSquare)
        g_hooks.setHighlightedSquare(square);
}

void ShowMovesMadeTab()
{
    if (g_hooks.showMovesMadeTab)
        g_hooks.showMovesMadeTab();
}

bool TakeSolveButtonCornerClick()
{
    return g_hooks.takeSolveButtonCornerClick && g_hooks.takeSolveButtonCornerClick();
}

void InvalidateBoardSquare(int file, int rank)
{
    PostToUiThread([file, rank] {
        const bool flipped = g_hooks.isBoardFlipped && g_hooks.isBoardFlipped();
        const int viewFile = flipped ? 7 - file : file;
        const int viewRank = flipped ? 7 - rank : rank;
        if (g_hooks.invalidateRect)
            g_hooks.invalidateRect(50 * viewFile, 380 - 50 * viewRank, 50, 50, false);
    });
}

// ---------------------------------------------------------------------------
// Current problem and displayed position.

namespace {

// The count below the start button is the shown problem's: a problem not
// being solved shows what its own temporary register holds, not the last
// solve's figure of another one (a running solve reports its own).
void ShowRegisterCountOf(TChessProblem* problem)
{
    if (problem && CheckProblemPending(problem->m_nNumber, false))
        return;
    const TAggregatedTemporaryChessboardRegister* reg = problem ? problem->GetTemporaryRegister() : nullptr;
    SolveShared().status.Lock()->m_nTempRegisterEntries = reg ? static_cast<std::uint32_t>(reg->GetCount()) : 0;
}

} // namespace

void SetCurrentProblem(TChessProblem* problem)
{
    const bool bChanged = DisplayedProblem().MakeCurrent(problem);
    // The recorded steps and the markers' variant cycle belong to the problem
    // that was current, whichever command displays another one (navigation,
    // opening a file, a new or a dropped problem).
    if (bChanged) {
        ClearChangeHistories();
        ShowRegisterCountOf(problem);
        if (GetDisplayHooks().resetVariantSelection)
            GetDisplayHooks().resetVariantSelection();
    }
    if (!problem)
        DisplayedProblem().displayedPosition.store(nullptr);
    RefreshDisplayedPendingFlag();
}

void ClearDisplayedProblem()
{
    SetCurrentProblem(nullptr);
    ForgetStartPositionCopies(nullptr);
    g_lastTablebaseProblem = nullptr;
    DisplayedProblem().ClearNavigation();
}

bool EnsureCurrentProblemExists()
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    bool found = false;
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (const auto& entry : g_openCollection.m_problems)
            if (entry.second == problem) {
                found = true;
                break;
            }
    }
    if (!found)
        SetCurrentProblem(nullptr);
    return found;
}

std::map<std::int32_t, TChessProblem*>::iterator CurrentProblemIterator()
{
    TCriticalSectionLock lock(g_collectionLock);
    auto& problems = g_openCollection.m_problems;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return problems.end();
    auto it = problems.find(DisplayedProblem().currentProblemNumber.load());
    return (it != problems.end() && it->second == problem) ? it : problems.end();
}

void BeginStartPositionCopy(TChessProblem& problem, std::uint64_t solveId)
{
    TChessboard* start = problem.m_pStartPosition;
    if (!start)
        return;
    // Only what the window reads: the copy has no search context nor parent.
    auto copy = std::make_unique<TChessboard>(*start);
    copy->m_pSearchContext = nullptr;
    copy->m_pParent = nullptr;
    copy->m_pProblem = &problem;
    TChessboard* shown = copy.get();
    std::unique_ptr<TChessboard> earlier;
    {
        std::lock_guard lock(g_startCopiesLock);
        TStartPositionCopy& entry = g_startCopies[&problem];
        earlier = std::move(entry.copy);
        entry = TStartPositionCopy{solveId, start, std::move(copy)};
    }
    const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (displayed == start || (earlier && displayed == earlier.get()))
        DisplayedProblem().displayedPosition.store(shown);
}

void EndStartPositionCopy(TChessProblem& problem, std::uint64_t solveId, TChessboard* start)
{
    std::unique_ptr<TChessboard> copy;
    TChessboard* copied = nullptr;
    {
        std::lock_guard lock(g_startCopiesLock);
        const auto it = g_startCopies.find(&problem);
        if (it == g_startCopies.end() || it->second.solveId != solveId)
            return;
        copy = std::move(it->second.copy);
        copied = it->second.start;
        g_startCopies.erase(it);
    }
    // A start position replaced by the solve (another thread count) is gone.
    if (problem.m_pCurrentPosition == copied)
        problem.m_pCurrentPosition = start;
    if (DisplayedProblem().displayedPosition.load() == copy.get()) {
        DisplayedProblem().displayedPosition.store(start);
        RepaintMainWindow(false);
        RequestMenuRefresh();
    }
}

TChessboard* ShownStartPosition(const TChessProblem* problem)
{
    if (!problem)
        return nullptr;
    std::lock_guard lock(g_startCopiesLock);
    const auto it = g_startCopies.find(problem);
    return it != g_startCopies.end() ? it->second.copy.get() : problem->m_pStartPosition;
}

void SetDisplayedPosition(TChessboard* position, bool bSkipTablebaseQuery)
{
    if (IsUiThread()) {
        SetDisplayedPositionOnUiThread(position, bSkipTablebaseQuery);
        return;
    }
    try {
        RunOnUiThreadVoid([=] { SetDisplayedPositionOnUiThread(position, bSkipTablebaseQuery); });
    } catch (const std::future_error&) {
        // The application is going away; nothing is displayed any more.
    }
}

void RestoreDisplayAfterEngineRestart(TChessProblem* problem, int /*unused*/)
{
    if (!problem || DisplayedProblem().currentProblem.load() != problem)
        return;
    CallHook(g_hooks.restoreProgressCallback);
    PostToUiThread([problem] {
        // Checked again: the user may have moved on before this ran. The
        // solve goes on with a new start position: the window keeps its copy.
        if (DisplayedProblem().currentProblem.load() == problem)
            if (TChessboard* start = ShownStartPosition(problem))
                SetDisplayedPosition(start);
    });
}

void OnTablebaseAnswer(const std::string& answerKey, int state)
{
    if (state != 1)
        return;
    PostToUiThread([answerKey] {
        const TChessboard* position = DisplayedProblem().displayedPosition.load();
        if (!position)
            return;
        char buffer[TChessboard::kFENBufferSize] = {};
        try {
            position->WriteFENToBuffer(buffer, false);
        } catch (...) {
            return;
        }
        std::replace(std::begin(buffer), std::end(buffer), ' ', '_');
        std::string_view key(answerKey);
        const std::size_t cut = key.rfind('_');
        if (cut != std::string_view::npos)
            key = key.substr(0, cut);
        if (std::string_view(buffer).compare(0, key.size(), key) == 0)
            RepaintMainWindow(true);
    });
}

TSearchContext* SchedulerWorkerDoneHook(TSearchContext* workerContext, TSearchContext* replacement)
{
    return SolveShared().peekedSearchContext.ReplaceIfShown(workerContext, replacement);
}

// ---------------------------------------------------------------------------
// Problems being solved.

void MarkProblemPending(bool on, std::int32_t problemNumber)
{
    SolveShared().pending.Mark(problemNumber, on);
    // The flag follows the displayed problem, whichever problem changed.
    RefreshDisplayedPendingFlag();
    RequestMenuRefresh();
}

void ErasePendingProblem(std::int32_t problemNumber)
{
    SolveShared().pending.Erase(problemNumber);
    RefreshDisplayedPendingFlag();
    RequestMenuRefresh();
}

void MarkCurrentProblemPending(bool on)
{
    if (!DisplayedProblem().currentProblem.load()) {
        RequestMenuRefresh();
        return;
    }
    MarkProblemPending(on, DisplayedProblem().currentProblemNumber.load());
}

bool IsAnySolvePending()
{
    return SolveShared().pending.IsAnyPending();
}

bool CheckProblemPending(std::int32_t problemNumber, bool bRequestStop)
{
    return SolveShared().pending.Check(problemNumber, bRequestStop);
}

bool IsStopRequested(std::int32_t problemNumber)
{
    return SolveShared().pending.IsStopRequested(problemNumber);
}

bool IsCurrentProblemPending()
{
    if (!DisplayedProblem().currentProblem.load())
        return false;
    return CheckProblemPending(DisplayedProblem().currentProblemNumber.load(), false);
}

std::int32_t GetLastProblemNumber()
{
    TCriticalSectionLock lock(g_collectionLock);
    const auto& problems = g_openCollection.m_problems;
    return problems.empty() ? -1 : problems.rbegin()->first;
}

// ---------------------------------------------------------------------------
// Change tracking.

void RecordProblemChange(const TChessboard& position, bool bClearRedo, const std::wstring* oldDescription,
                         const TVariantMap* oldVariants)
{
    // The squares the window shows: while the problem is solved, the solve thread writes its start position.
    const TChessboard* start = ShownStartPosition(position.m_pProblem);
    DisplayedProblem().changes.Push(start ? *start : position, bClearRedo, oldDescription, oldVariants);
    RequestMenuRefresh();
}

void ClearChangeHistories()
{
    DisplayedProblem().changes.Clear();
    RequestMenuRefresh();
}

void RememberCurrentProblemState(bool bNewProblem)
{
    TRememberedProblemState& saved = DisplayedProblem().remembered;
    if (bNewProblem) {
        saved = TRememberedProblemState{};
        saved.type = -1;
        saved.moves = 0;
        saved.description = L"New Problem";
        saved.bNewProblem = 1;
        return;
    }
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    saved.bNewProblem = 0;
    saved.moves = static_cast<std::int16_t>((problem->m_shPlies + 1) / 2);
    saved.type = problem->m_byType;
    saved.description = problem->m_description;
    saved.startSquares.fill(0);
    if (const TChessboard* start = ShownStartPosition(problem))
        std::memcpy(saved.startSquares.data(), start->m_aBoard, 64);
    saved.bHasDisplayedSquares = problem->m_byType == 4 && problem->m_pCurrentPosition;
    saved.displayedSquares.fill(0);
    if (saved.bHasDisplayedSquares)
        std::memcpy(saved.displayedSquares.data(), problem->m_pCurrentPosition->m_aBoard, 64);
    saved.tags = problem->m_tags;
    saved.variants = problem->m_variants;
    saved.sortIndications = problem->m_sortIndications;
}

bool IsCurrentProblemModified()
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    const TRememberedProblemState& saved = DisplayedProblem().remembered;
    if (saved.moves != static_cast<std::int16_t>((problem->m_shPlies + 1) / 2))
        return true;
    if (saved.type != static_cast<std::int32_t>(problem->m_byType))
        return true;
    if (saved.description != problem->m_description)
        return true;
    const TChessboard* start = ShownStartPosition(problem);
    if (start && std::memcmp(saved.startSquares.data(), start->m_aBoard, 64) != 0)
        return true;
    if (problem->m_byType == 4 && problem->m_pCurrentPosition) {
        if (!saved.bHasDisplayedSquares ||
            std::memcmp(saved.displayedSquares.data(), problem->m_pCurrentPosition->m_aBoard, 64) != 0)
            return true;
    }
    if (saved.variants.size() != problem->m_variants.size())
        return true;
    if (!AreSortIndicationMapsEqual(saved.sortIndications, problem->m_sortIndications))
        return true;
    for (auto a = saved.variants.begin(), b = problem->m_variants.begin(); a != saved.variants.end(); ++a, ++b)
        if (a->first != b->first || !a->second.IsEqual(b->second, false))
            return true;
    return TagSetsDiffer(saved.tags, problem->m_tags);
}

bool DiscardCurrentProblemChanges()
{
    CloseDescriptionEditor(true);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    const TRememberedProblemState& saved = DisplayedProblem().remembered;

    if (saved.bNewProblem) {
        const std::int32_t number = problem->m_nNumber;
        // A problem that a solve thread works on must outlive the solve.
        if (CheckProblemPending(number, false))
            return false;
        CloseCommentEditor(true);
        for (std::size_t i = 0; i < DisplayedProblem().navigationHistory.size();) {
            if (DisplayedProblem().navigationHistory[i] != number) {
                ++i;
                continue;
            }
            DisplayedProblem().navigationHistory.erase(DisplayedProblem().navigationHistory.begin() +
                                                       static_cast<std::ptrdiff_t>(i));
            if (static_cast<std::int32_t>(i) <= DisplayedProblem().navigationIndex)
                --DisplayedProblem().navigationIndex;
        }
        // Removing the entry the index stood on at 0 leaves it at -1: the visit pushed
        // below then starts the history afresh.
        if (DisplayedProblem().navigationHistory.empty())
            DisplayedProblem().navigationIndex = -1;

        TChessProblem* last = nullptr;
        {
            TCriticalSectionLock lock(g_collectionLock);
            auto& problems = g_openCollection.m_problems;
            auto it = problems.find(number);
            if (it != problems.end() && it->second == problem)
                problems.erase(it);
            if (!problems.empty())
                last = problems.rbegin()->second;
        }
        // Nothing may refer to the problem once it is destroyed.
        SetCurrentProblem(nullptr);
        if (g_lastTablebaseProblem == problem)
            g_lastTablebaseProblem = nullptr;
        DisplayedProblem().redoLists.erase(number);
        ForgetStartPositionCopies(problem);
        delete problem;

        if (!last)
            return true;
        SetCurrentProblem(last);
        if (last->m_pCurrentPosition) {
            SetDisplayedPosition(last->m_pCurrentPosition);
        } else {
            SetDisplayedPosition(last->m_pStartPosition);
            ResetStartDepth(*last);
        }
        RememberCurrentProblemState(false);
        PushNavigationHistory(last->m_nNumber);
        CallHook(g_hooks.reapplyProgressPanelSize);
        return true;
    }

    // At least one move: a remembered stipulation of 0 moves would write back 65535 plies,
    // past the search's ply stack.
    const std::int16_t moves = std::max<std::int16_t>(saved.moves, 1);
    const WORD plies = saved.type == 4 ? WORD{255} : static_cast<WORD>(2 * moves - 1);
    problem->m_shPlies = plies;
    problem->m_shStartPlies = plies;
    problem->m_byType = static_cast<BYTE>(saved.type);
    problem->m_description = saved.description;
    problem->m_tags = saved.tags;
    problem->m_variants = saved.variants;
    problem->m_sortIndications = saved.sortIndications;
    TChessboard* start = problem->m_pStartPosition;
    if (start) {
        std::memcpy(start->m_aBoard, saved.startSquares.data(), 64);
        if (DisplayedProblem().displayedPosition.load() != start)
            SetDisplayedPosition(start);
        start->m_shPliesLeft = plies;
        start->m_shPliesAtStart = plies;
        start->TryValidatePosition(true);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Navigation history and moves taken back.

std::int32_t TDisplayedProblem::PushNavigation(std::int32_t problemNumber)
{
    const std::int32_t size = static_cast<std::int32_t>(navigationHistory.size());
    if (navigationIndex + 1 < size)
        navigationHistory.resize(static_cast<std::size_t>(std::max(navigationIndex + 1, 0)));
    navigationHistory.push_back(problemNumber);
    navigationIndex = static_cast<std::int32_t>(navigationHistory.size()) - 1;
    return navigationIndex;
}

void TDisplayedProblem::ClearNavigation()
{
    navigationHistory.clear();
    navigationIndex = -1;
}

std::int32_t TDisplayedProblem::StepNavigationBack()
{
    if (navigationIndex <= 0)
        return -1;
    --navigationIndex;
    return navigationHistory[static_cast<std::size_t>(navigationIndex)];
}

std::int32_t TDisplayedProblem::StepNavigationForward()
{
    if (navigationIndex + 1 >= static_cast<std::int32_t>(navigationHistory.size()))
        return -1;
    ++navigationIndex;
    return navigationHistory[static_cast<std::size_t>(navigationIndex)];
}

std::int32_t PushNavigationHistory(std::int32_t problemNumber)
{
    return DisplayedProblem().PushNavigation(problemNumber);
}

bool TDisplayedProblem::MakeCurrent(TChessProblem* problem)
{
    const bool bChanged = currentProblem.exchange(problem) != problem;
    currentProblemNumber.store(problem ? problem->m_nNumber : -1);
    return bChanged;
}

void TDisplayedProblem::SyncRedoMoves(const TMove& move, std::int32_t problemNumber)
{
    if (problemNumber == -1) {
        if (!currentProblem.load())
            return;
        problemNumber = currentProblemNumber.load();
    }
    auto it = redoLists.find(problemNumber);
    if (it == redoLists.end() || it->second.moves.empty())
        return;
    std::vector<TMoveWithText>& moves = it->second.moves;
    if (IsSameMove(moves.back().move, move))
        moves.pop_back();
    else
        moves.clear();
}

void TDisplayedProblem::ClearCurrentRedoMoves()
{
    if (!currentProblem.load())
        return;
    auto it = redoLists.find(currentProblemNumber.load());
    if (it != redoLists.end())
        it->second.moves.clear();
}

void SyncRedoMovesWithMove(const TMove& move, std::int32_t problemNumber)
{
    DisplayedProblem().SyncRedoMoves(move, problemNumber);
}

void ClearCurrentRedoMoves() { DisplayedProblem().ClearCurrentRedoMoves(); }

// ---------------------------------------------------------------------------
// Inline editors and combo boxes.

void BeginDescriptionEdit(std::function<void()> destroyControl)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    g_descriptionEditor.bOpen = true;
    g_descriptionEditor.destroy = std::move(destroyControl);
    g_descriptionEditor.problem = problem;
    g_savedDescription = problem ? problem->m_description : std::wstring();
}

bool IsDescriptionEditorOpen()
{
    return g_descriptionEditor.bOpen;
}

void BeginCommentEdit(const std::wstring& variantName, std::size_t moveIndex, std::function<void()> destroyControl)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    g_commentEditor.bOpen = true;
    g_commentEditor.destroy = std::move(destroyControl);
    g_commentEditor.problem = problem;
    g_commentVariantName = variantName;
    g_commentMoveIndex = moveIndex;
    g_savedComment.clear();
    g_savedVariants.clear();
    g_bCommentBracketRemoved = false;
    if (!problem)
        return;
    g_savedVariants = problem->m_variants;
    auto it = problem->m_variants.find(variantName);
    if (it != problem->m_variants.end() && moveIndex < it->second.m_moves.size())
        g_savedComment = it->second.m_moves[moveIndex].m_annotation;
}

bool IsCommentEditorOpen()
{
    return g_commentEditor.bOpen;
}

void SetCommentBracketRemoved(bool removed)
{
    g_bCommentBracketRemoved = removed;
}

void CloseDescriptionEditor(bool bCancel)
{
    if (!g_descriptionEditor.bOpen)
        return;
    const TChessProblem* edited = g_descriptionEditor.problem;
    g_descriptionEditor.Close();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (problem && problem == edited) {
        if (bCancel) {
            problem->m_description = g_savedDescription;
        } else if (problem->m_description != g_savedDescription && problem->m_pStartPosition) {
            // The copy the window shows while the problem is solved, not the
            // start position itself: the solve thread writes that record, and
            // the change record reads the position's problem pointer.
            RecordProblemChange(*ShownStartPosition(problem), true, &g_savedDescription, nullptr);
        }
    }
    RepaintMainWindow(true);
}

void CloseCommentEditor(bool bCancel)
{
    if (!g_commentEditor.bOpen)
        return;
    const TChessProblem* edited = g_commentEditor.problem;
    g_commentEditor.Close();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (problem && problem == edited) {
        if (bCancel) {
            auto it = problem->m_variants.find(g_commentVariantName);
            if (it != problem->m_variants.end() && g_commentMoveIndex < it->second.m_moves.size())
                it->second.m_moves[g_commentMoveIndex].m_annotation = g_savedComment;
        } else if (!AreVariantMapsEqual(problem->m_variants, g_savedVariants) && problem->m_pStartPosition) {
            // The shown copy while solved, as for the description above.
            RecordProblemChange(*ShownStartPosition(problem), true, nullptr, &g_savedVariants);
        }
    }
    RepaintMainWindow(true);
    if (g_bCommentBracketRemoved) {
        g_bCommentBracketRemoved = false;
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 L"Komentarze nie mogą zawierać znaku ']'", TCaption::Information,
                                 wxOK | wxICON_INFORMATION);
    }
}

void CloseEditorsAfterSave()
{
    const bool bWasOpen = g_descriptionEditor.bOpen || g_commentEditor.bOpen;
    g_descriptionEditor.Close();
    g_commentEditor.Close();
    if (bWasOpen)
        RepaintMainWindow(true);
}

void BeginProblemCombo(std::function<void()> destroyControl)
{
    g_problemCombo.bOpen = true;
    g_problemCombo.destroy = std::move(destroyControl);
}

bool IsProblemComboOpen()
{
    return g_problemCombo.bOpen;
}

void CloseProblemCombo()
{
    if (!g_problemCombo.bOpen)
        return;
    g_problemCombo.Close();
    DisplayedProblem().previewActive.store(0);
    // The previews may have shown other problems: the current problem's own
    // position is the one to show again.
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* position = problem && problem->m_pCurrentPosition ? problem->m_pCurrentPosition
                                                                   : DisplayedProblem().displayedPosition.load();
    if (position)
        SetDisplayedPosition(position, false);
}

void BeginTagCombo(std::function<void()> destroyControl)
{
    g_tagCombo.bOpen = true;
    g_tagCombo.destroy = std::move(destroyControl);
}

bool IsTagComboOpen()
{
    return g_tagCombo.bOpen;
}

void CloseTagCombo()
{
    if (g_tagCombo.bOpen)
        g_tagCombo.Close();
}

// ---------------------------------------------------------------------------
// Find support.

void NormalizeFindTextAsFEN(std::wstring& findText)
{
    // A blank is a space, the FEN's own field separator: a tab or a line end at either end
    // stays, and the FEN check refuses the text.
    if (findText.empty() || (findText.front() != L' ' && findText.back() != L' '))
        return;
    const std::wstring trimmed = TrimWideChar(findText, L' ');
    bool valid = false;
    try {
        valid = IsValidFEN(WideToNarrow(trimmed));
    } catch (const ChessException&) {
    } catch (const std::string&) {
    } catch (const std::exception&) {
    }
    if (valid)
        findText = trimmed;
}

// ---------------------------------------------------------------------------
// Screen areas.

void SetRectangle(TScreenArea& area, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    area.left = left;
    area.top = top;
    area.right = right;
    area.bottom = bottom;
}

void InitArea(TScreenArea& area, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    area.left = x;
    area.top = y;
    area.right = std::max(x, x + width - 1);
    area.bottom = std::max(y, y + height - 1);
}

bool IsPointInArea(const TScreenArea& area, std::int32_t x, std::int32_t y)
{
    return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}

void ShrinkArea(TScreenArea& area)
{
    if (area.right - area.left > 1) {
        ++area.left;
        --area.right;
    }
    if (area.bottom - area.top > 1) {
        ++area.top;
        --area.bottom;
    }
}

bool AreasDiffer(const TScreenArea& a, const TScreenArea& b)
{
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}
