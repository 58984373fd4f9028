#include "app/undo_redo.h"

#include <cstring>
#include <utility>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/settings.h"
#include "problems/chess_problem.h"

namespace {

// Longest line of moves a board can show (the search's ply stack).
constexpr int kMaxMovesToTakeBack = 600;

// Takes back the moves made on the board one at a time, then shows the start
// position itself (also when the moves could not be taken back).
void ReturnProblemToStartPosition(TChessProblem& problem)
{
    TChessboard* start = problem.m_pStartPosition;
    const auto& takeBack = GetDisplayHooks().takeBackMove;
    for (int step = 0; takeBack && step < kMaxMovesToTakeBack; ++step) {
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        if (!shown || shown == start || !shown->m_pParent)
            break;
        takeBack();
        if (DisplayedProblem().displayedPosition.load() == shown)
            break; // nothing was taken back: do not spin
    }
    if (DisplayedProblem().displayedPosition.load() != start)
        SetDisplayedPosition(start);
}

bool IsNewestStepLimited(const std::deque<TProblemSnapshot>& history)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (history.empty() || !problem)
        return false;
    return IsStepLimitedToTextAndTags(history.back(), *problem, ShownStartPosition(problem));
}

// Undo (from the undo history to the redo history) or redo (the other way).
void ApplyNewestStep(std::deque<TProblemSnapshot>& from, std::deque<TProblemSnapshot>& to, bool bRedo)
{
    if (from.empty())
        return;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || !problem->m_pStartPosition)
        return;
    TChessboard* start = problem->m_pStartPosition;
    // A solve must never see its position, stipulation or variants change.
    const bool bSolving = IsCurrentProblemPending();
    if (bSolving && !IsStepLimitedToTextAndTags(from.back(), *problem, ShownStartPosition(problem)))
        return;

    // The squares the window shows: while the problem is solved, the solve thread writes its start position.
    to.emplace_back(*ShownStartPosition(problem));
    if (bRedo)
        RequestMenuRefresh();

    const TProblemSnapshot step = std::move(from.back());
    from.pop_back();
    const bool bSameVariants = AreVariantMapsEqual(step.variants, problem->m_variants);

    if (!bSolving) {
        ReturnProblemToStartPosition(*problem);
        ClearCurrentRedoMoves();
        start->m_shPliesLeft = step.stipulation;
        start->m_shPliesAtStart = step.stipulation;
        problem->m_shPlies = static_cast<WORD>(step.stipulation | 1);
        problem->m_shStartPlies = static_cast<WORD>(step.stipulation | 1);
        std::memcpy(start->m_aBoard, step.squares.data(), 64);
        start->TryValidatePosition(false);
    }
    if (step.description != problem->m_description)
        problem->m_description = step.description;
    if (TagSetsDiffer(step.tags, problem->m_tags))
        problem->m_tags = step.tags;
    if (!bSameVariants) {
        problem->m_variants = step.variants;
        if (Settings().showMainVariant) {
            start->TryValidatePosition(false);
            if (GetDisplayHooks().displayMainVariant)
                GetDisplayHooks().displayMainVariant(true);
        }
    }
    RequestMenuRefresh();
    RepaintMainWindow(true);
}

} // namespace

void UndoLastChange()
{
    ApplyNewestStep(DisplayedProblem().changes.undo, DisplayedProblem().changes.redo, false);
}

void RedoLastChange()
{
    ApplyNewestStep(DisplayedProblem().changes.redo, DisplayedProblem().changes.undo, true);
}

void DropLastUndoStep()
{
    if (DisplayedProblem().changes.undo.empty())
        return;
    DisplayedProblem().changes.undo.pop_back();
    RequestMenuRefresh();
}

bool IsUndoLimitedToTextAndTags()
{
    return IsNewestStepLimited(DisplayedProblem().changes.undo);
}

bool IsRedoLimitedToTextAndTags()
{
    return IsNewestStepLimited(DisplayedProblem().changes.redo);
}
