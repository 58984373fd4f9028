#include "app/stored_variants.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/msgdlg.h>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/move_animation.h"
#include "app/moves_made.h"
#include "app/position_utilities.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "engine/shell/positions.h"
#include "platform/change_wait.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"

namespace {

std::atomic<bool> g_presentationStopRequest{false};

// The presentation thread; one that is still there when the program ends is
// asked to stop and waited for.
struct TPresentationThread {
    std::thread thread;
    ~TPresentationThread()
    {
        g_presentationStopRequest = true;
        // Wakes a paused presentation to see the request (the shared state it waits on may be gone).
        platform::NotifyEveryChange();
        if (thread.joinable())
            thread.join();
    }
} g_presentation;

struct TPlayCounter {
    TPlayCounter() { ++DisplayedProblem().variantPresentationCount; }
    ~TPlayCounter() { --DisplayedProblem().variantPresentationCount; }
};

// The start position plays without heuristics; its own are given back on
// every way out.
struct TSavedHeuristics {
    TChessboard& start;
    DWORD mask, params;
    explicit TSavedHeuristics(TChessboard& position)
        : start(position), mask(position.m_dwSpecialHeuristics), params(position.m_dwHeurParams)
    {
        start.m_dwSpecialHeuristics = 0;
        start.m_dwHeurParams = 0;
    }
    ~TSavedHeuristics()
    {
        start.m_dwSpecialHeuristics = mask;
        start.m_dwHeurParams = params;
    }
};

void SayVariantTooLong(const TProblemVariant& variant)
{
    const std::wstring moves = std::to_wstring((variant.m_moves.size() + 1) / 2);
    SetStatusText(SelectTextByLanguage(L"Zapisany wariant jest za długi: " + moves + L"-posunięciowy",
                                       L"The stored variant is too long: " + moves + L" moves",
                                       L"Збережений варіант задовгий: " + moves + L" ходів"));
}

// A move found invalid, or (bRefusedByMakeMove) one the make-move refused; only
// the Ukrainian wording tells the two apart.
void SayMoveInvalid(const TVariantMove& move, bool bRefusedByMakeMove)
{
    const std::wstring text = NarrowToWide(move.m_text);
    InformUser(SelectTextByLanguage(L"Posunięcie " + text + L" w zapisanym wariancie jest niepoprawne",
                                    L"Move " + text + L" in the stored variant is invalid",
                                    bRefusedByMakeMove ? L"Хід " + text + L" у збереженому варіанті недійсний"
                                                       : L"Хід " + text + L" у збереженому варіанті неправильний"));
}

// One move of a variant on a child of the position; null when it fails, after the box that says so.
TChessboard* PlayVariantMove(TChessboard& position, const TVariantMove& stored)
{
    if (!IsStoredVariantMoveValid(position, stored)) {
        SayMoveInvalid(stored, false);
        return nullptr;
    }
    TChessboard* child = PrepareChildSlot(position);
    TMove move = stored.m_move;
    const BYTE answer = position.IsWhiteToMove() ? MakeWhiteMoveNoRegister(*child, move)
                                                 : SettleOwedBlackMoveCuts(*child, MakeBlackMoveNoCutoff(*child, move));
    if (!IsMoveMade(answer)) {
        SayMoveInvalid(stored, true);
        return nullptr;
    }
    return child;
}

bool PlaySilently(TChessProblem& problem, const TProblemVariant& variant, bool bReturnToStart)
{
    TChessboard* start = problem.GetStartPosition();
    AttachBoardContext(problem);
    TChessboard* current = start;
    {
        TSavedHeuristics saved(*start);
        for (const TVariantMove& stored : variant.m_moves) {
            if (current->m_shPliesLeft == 0) {
                SayVariantTooLong(variant);
                break;
            }
            TChessboard* child = PlayVariantMove(*current, stored);
            if (!child)
                return false;
            current = child;
        }
    }
    // The position-setting flag stays as it is; taking the moves back to the start lowers it there.
    if (DisplayedProblem().currentProblem.load() == &problem && current != start)
        SetDisplayedPosition(current, false);
    if (bReturnToStart)
        ReturnToStartPosition(false);
    return true;
}

// The start position's special-heuristics mask and packed heuristic
// parameters, kept while a presentation plays from it with both at 0 (the
// positions played inherit no solve's heuristics), as the silent play does.
struct TStartHeuristics {
    DWORD mask = 0, params = 0;
};

TStartHeuristics ClearStartHeuristics(TChessProblem& problem)
{
    TChessboard& start = *problem.GetStartPosition();
    const TStartHeuristics saved{start.m_dwSpecialHeuristics, start.m_dwHeurParams};
    start.m_dwSpecialHeuristics = 0;
    start.m_dwHeurParams = 0;
    return saved;
}

// On the UI thread, after the presentation: the problem may be gone from the
// collection meanwhile (a new problem dropped), and then nothing is restored.
void RestorePresentationHeuristics(TChessProblem* problem, TStartHeuristics saved)
{
    TCriticalSectionLock lock(g_collectionLock);
    for (const auto& [number, held] : g_openCollection.m_problems)
        if (held == problem) {
            problem->GetStartPosition()->m_dwSpecialHeuristics = saved.mask;
            problem->GetStartPosition()->m_dwHeurParams = saved.params;
            return;
        }
}

// The presentation thread: the moves of its own copy of the variant animated
// one by one on the board (the from-square shown, the move, the to-square
// shown, 800 ms each, 100 ms in a regression test); it waits while the state
// is 2 (paused) and ends on the stop request or when another problem is shown.
void PresentationLoop(TProblemVariant variant, TChessProblem* problem, TStartHeuristics heuristics)
{
    // Counted as a variant being played for the whole presentation: no
    // tablebase query starts for its positions.
    TPlayCounter counting;
    const auto isShown = [problem] { return DisplayedProblem().currentProblem.load() == problem; };
    for (const TVariantMove& stored : variant.m_moves) {
        if (g_presentationStopRequest || !isShown())
            break;
        const TChessboard* from = nullptr;
        try {
            from = RunOnUiThread([&]() -> const TChessboard* {
                TChessboard* shown = DisplayedProblem().displayedPosition.load();
                if (!isShown() || !shown)
                    return nullptr;
                if (shown->m_shPliesLeft == 0) {
                    SayVariantTooLong(variant);
                    return nullptr;
                }
                if (!IsStoredVariantMoveValid(*shown, stored)) {
                    SayMoveInvalid(stored, false);
                    return nullptr;
                }
                return shown;
            });
        } catch (...) {
            break; // the window went away
        }
        if (!from)
            break;
        const int pauseMs = SolveShared().regression.IsActive() ? 100 : 800;
        if (!AnimateMoveOnBoard(*problem, from, stored.m_move, pauseMs, SolveShared().generation.Current(), nullptr))
            break;
        if (g_presentationStopRequest || !isShown())
            break;
        // While paused and not asked to stop: asleep until the resume, the end or the stop request wakes it.
        SolveShared().variantPresentation.WaitWhilePaused([] { return !g_presentationStopRequest; });
    }
    SolveShared().variantPresentation.End();
    PostToUiThread([problem, heuristics] {
        RestorePresentationHeuristics(problem, heuristics);
        RequestMenuRefresh();
        // The start/stop button and the marks drawn for a running presentation are drawn again without it.
        RepaintMainWindow(false);
    });
}

std::wstring StripVariantName(std::wstring typed)
{
    RemoveWideChar(typed, L'{');
    RemoveWideChar(typed, L'}');
    return TrimWideChar(typed, L' ');
}

void RecordVariantsChange(TChessProblem& problem)
{
    // The shown copy while the problem is solved: the solve thread writes the
    // start position itself.
    RecordProblemChange(*ShownStartPosition(&problem), true, nullptr, nullptr);
}

} // namespace

bool PlayVariantOnBoard(const TProblemVariant& variant, bool bReturnToStart, bool bAnimated, bool bClearStatus)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    // One presentation at a time: the board is its own until it ends.
    if (bAnimated && SolveShared().variantPresentation.IsActive())
        return false;
    TPlayCounter counting;
    if (bClearStatus)
        SetStatusText(L"");
    ReturnToStartPosition(true);
    ClearCurrentRedoMoves();
    if (bAnimated) {
        // Checked whole first: an invalid move shows nothing moving. The check
        // leaves the variant in the redo list; each move animated takes its own
        // from there, so after a stop the rest waits to be redone.
        if (!PlaySilently(*problem, variant, true))
            return false;
        StartVariantPresentation(variant);
        return true;
    }
    const bool bPlayed = PlaySilently(*problem, variant, bReturnToStart);
    RequestMenuRefresh();
    RepaintMainWindow(false);
    return bPlayed;
}

void DisplayMainVariant(bool bForce, bool bReturnToStart, bool bAnimated, bool bClearStatus)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    const auto redo = DisplayedProblem().redoLists.find(problem->m_nNumber);
    // The displayed position, not the problem's own record: while the problem is solved the window
    // shows a copy of its start position, and no variant is played over the position the solve reads.
    if (!bForce && (DisplayedProblem().displayedPosition.load() != problem->GetStartPosition() ||
                    (redo != DisplayedProblem().redoLists.end() && !redo->second.moves.empty())))
        return;
    if (problem->m_variants.empty())
        return;
    const auto it = problem->m_variants.find(MainVariantName(CurrentLanguageId()));
    if (it == problem->m_variants.end())
        return;
    const TProblemVariant copy = it->second;
    PlayVariantOnBoard(copy, bReturnToStart, bAnimated, bClearStatus);
}

void BuildVariantFromMovesMade(TProblemVariant& variant)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!problem || !position)
        return;
    const auto& redo = DisplayedProblem().redoLists[problem->m_nNumber].moves;
    const std::size_t a = MainVariantMatchLength(*problem, *position, redo);
    const TProblemVariant* best = nullptr;
    const std::size_t b = LongestVariantMatch(*problem, *position, redo, &best);
    const auto mainIt = problem->m_variants.find(MainVariantName(CurrentLanguageId()));
    std::vector<const TChessboard*> chain;
    for (const TChessboard* p = position; p && p->m_pParent; p = p->m_pParent)
        chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    variant.m_moves.clear();
    for (std::size_t j = 0; j < chain.size(); ++j) {
        const TChessboard& after = *chain[j];
        TVariantMove record;
        record.m_move = after.m_LastMove;
        char text[16] = {};
        after.LastMoveToText(text);
        record.m_text = text;
        if (j < a && mainIt != problem->m_variants.end() && j < mainIt->second.m_moves.size())
            record.m_annotation = mainIt->second.m_moves[j].m_annotation;
        if (record.m_annotation.empty() && j < b && best && j < best->m_moves.size())
            record.m_annotation = best->m_moves[j].m_annotation;
        variant.m_moves.push_back(std::move(record));
    }
}

bool StoreVariant(const TProblemVariant& variant)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return false;
    const auto it = problem->m_variants.find(variant.m_name);
    if (it != problem->m_variants.end()) {
        if (it->second.Equals(variant))
            return false;
        const std::wstring question =
            SelectTextByLanguage(L"Wariant \"" + variant.m_name + L"\" już istnieje. Czy chcesz go nadpisać?\n",
                                 L"Variant \"" + variant.m_name + L"\" already exists. Do you want to overwrite it?\n",
                                 L"Варіант \"" + variant.m_name + L"\" вже існує. Бажаєте його перезаписати?\n");
        if (ShowMessageBoxByLanguage(MainWindowOrNull(), question, TCaption::Question,
                                     wxYES_NO | wxICON_QUESTION) != wxYES)
            return false;
    }
    RecordVariantsChange(*problem);
    problem->m_variants[variant.m_name] = variant;
    return true;
}

void SaveMovesAsMainVariant()
{
    TProblemVariant variant(MainVariantName(CurrentLanguageId()));
    BuildVariantFromMovesMade(variant);
    if (!variant.m_moves.empty() && StoreVariant(variant)) {
        RequestMenuRefresh();
        RepaintMainWindow(false);
    }
}

bool RunVariantBoxAction(int mode, const std::wstring& typed, std::wstring& renamed)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return true;
    const std::wstring name = StripVariantName(typed);
    auto& variants = problem->m_variants;
    switch (mode) {
    case 0: {
        TProblemVariant variant(name);
        BuildVariantFromMovesMade(variant);
        return StoreVariant(variant);
    }
    case 1:
    case 2: {
        const auto it = variants.find(name);
        if (it == variants.end())
            return true;
        const TProblemVariant copy = it->second;
        if (mode == 1)
            PlayVariantOnBoard(copy, true, false, true);
        else
            PlayVariantOnBoard(copy, false, true, true);
        return true;
    }
    case 3: {
        auto it = variants.find(name);
        if (it == variants.end())
            it = variants.find(typed);
        // This box and the two below carry no icon.
        if (it == variants.end()) {
            ShowMessageBoxByLanguage(MainWindowOrNull(), L"An error occurred", TCaption::Information, wxOK);
            return true;
        }
        const std::wstring question =
            SelectTextByLanguage(L"Czy na pewno chcesz usunąć wariant \"" + it->first + L"\"?",
                                 L"Do you really want to delete variant \"" + it->first + L"\"?",
                                 L"Ви дійсно бажаєте видалити варіант \"" + it->first + L"\"?");
        if (ShowMessageBoxByLanguage(MainWindowOrNull(), question, TCaption::Question, wxYES_NO) == wxYES) {
            RecordVariantsChange(*problem);
            variants.erase(it);
        }
        return true;
    }
    case 4: {
        const auto old = variants.find(renamed);
        if (renamed.empty() || old == variants.end() || name == renamed)
            return true;
        if (variants.count(name) == 0) {
            RecordVariantsChange(*problem);
            TProblemVariant moved = old->second;
            moved.m_name = name;
            variants.erase(old);
            variants[name] = std::move(moved);
            renamed.clear();
        } else {
            ShowMessageBoxByLanguage(MainWindowOrNull(),
                                     SelectTextByLanguage(L"Nie można zmienić nazwy wariantu \"" + renamed + L"\" na \"" +
                                                              name + L"\" (wariant o tej nazwie już istnieje)",
                                                          L"Cannot rename variant \"" + renamed + L"\" to \"" + name +
                                                              L"\" (such variant already exists)",
                                                          L"Не вдається перейменувати варіант \"" + renamed +
                                                              L"\" на\n\"" + name + L"\" (такий варіант уже існує)"),
                                     TCaption::Information, wxOK);
        }
        return true;
    }
    default:
        return true;
    }
}

void StartVariantPresentation(const TProblemVariant& variant)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || SolveShared().variantPresentation.IsActive())
        return;
    TProblemVariant copy = variant;
    WaitForVariantPresentation();
    g_presentationStopRequest = false;
    SolveShared().variantPresentation.Start();
    RequestMenuRefresh();
    g_presentation.thread = std::thread(PresentationLoop, std::move(copy), problem, ClearStartHeuristics(*problem));
}

void StopVariantPresentation()
{
    g_presentationStopRequest = true;
    SolveShared().variantPresentation.Notify();
}

void WaitForVariantPresentation()
{
    if (!g_presentation.thread.joinable())
        return;
    // The UI thread serves its messages while the presentation, which posts to it, ends; the task the
    // presentation posts after its end wakes the wait.
    (void)ServeWindowUntil([] { return !SolveShared().variantPresentation.IsActive(); });
    g_presentation.thread.join();
}
