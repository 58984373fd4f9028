#include "app/move_animation.h"

#include <chrono>
#include <future>

#include "app/displayed_problem.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/solve_thread_services.h"
#include "app/solve_reports.h"
#include "app/ui_dispatch.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"

namespace {

// The animation's own pause between its steps, which the user sees. A stop of every
// solve (the close, another collection) wakes it at once: the close waits for the
// solve threads only so long, and a thread still showing its move then would use a
// window and problems that are gone.
void AnimationPause(int ms, std::uint32_t generation)
{
    (void)SolveShared().generation.PauseWhileCurrent(generation, std::chrono::milliseconds(ms));
}

} // namespace

TChessboard* PlayOnShownPosition(TChessProblem& problem, const TMove& move)
{
    TChessboard* shown = problem.m_pCurrentPosition != nullptr ? problem.m_pCurrentPosition : problem.GetStartPosition();
    if (shown == nullptr || shown->m_shPliesLeft == 0)
        return nullptr;
    if (!shown->m_pSearchContext)
        AttachBoardContext(problem);
    if (!shown->m_pSearchContext || !IsLegalMove(*shown, move))
        return nullptr;
    TChessboard* child = PrepareChildSlot(*shown);
    TMove made = move;
    const bool bMade = shown->IsWhiteToMove() ? MakeWhiteMoveUnpruned(*child, made) != WHITE_MOVE_REFUSED
                                              : SettleOwedBlackMoveCuts(*child, MakeBlackMoveDrawCutoffOnly(*child, made, true)) != BLACK_MOVE_REFUSED;
    if (!bMade)
        return nullptr;
    SyncRedoMovesWithMove(move, problem.m_nNumber);
    problem.m_pCurrentPosition = child;
    return child;
}

namespace {

// How a shown move holds the board: counted among the shown moves, or by the board's flag alone.
enum class TShownMoveHold { Counted, FlagOnly };

// The board area of the main window, from (0, 30) to (400, 500): the squares,
// on which the highlight is drawn, and the row beneath them. Without erasing.
void InvalidateBoardArea()
{
    if (const auto& invalidateRect = GetDisplayHooks().invalidateRect)
        invalidateRect(0, 30, 400, 470, false);
}

void TakeBoard(TShownMoveHold hold)
{
    if (hold == TShownMoveHold::Counted)
        SolveShared().board.EnterBoardAnimation();
    else
        SolveShared().board.RaiseMoveFlag();
}

// The flag alone is lowered here only when the move's own step did not lower it (a failure, the window
// gone): a later solve admitted once the key stood may be showing its own move by now, under the flag.
void GiveBoardBack(TShownMoveHold hold, bool bFlagLowered)
{
    if (hold == TShownMoveHold::Counted)
        SolveShared().board.LeaveBoardAnimation();
    else if (!bFlagLowered)
        SolveShared().board.LowerMoveFlag();
}

bool ShowMoveOnBoard(TChessProblem& problem, const TChessboard* from, const TMove& move, int pauseMs,
                     std::uint32_t generation, TDisplayedProblemBusy* busyToLower, TShownMoveHold hold)
{
    TakeBoard(hold);
    bool bMade = false;
    bool bFlagLowered = false;
    try {
        RunOnUiThread([&] {
            SetHighlightedBoardSquare(move.from);
            InvalidateBoardArea();
        });
        AnimationPause(pauseMs, generation);
        RunOnUiThread([&] {
            SetHighlightedBoardSquare(move.to);
            if (SolveShared().generation.IsCurrent(generation)) {
                // Played only on the position it was found for, and only where it stands: on another
                // position, or refused half way, it would leave the board in a position no game reaches.
                if (DisplayedProblem().currentProblem.load() == &problem &&
                    DisplayedProblem().displayedPosition.load() == from)
                    bMade = MakeMoveOnBoard(move);
                else if (DisplayedProblem().currentProblem.load() != &problem)
                    bMade = PlayOnShownPosition(problem, move) != nullptr;
            }
            SolveShared().board.MovePlayed();
            bFlagLowered = true;
            if (busyToLower != nullptr)
                busyToLower->Lower();
            RepaintMainWindow(false);
            RequestMenuRefresh();
        });
        AnimationPause(pauseMs, generation);
        RunOnUiThread([&] {
            if (HighlightedBoardSquare() == move.to)
                SetHighlightedBoardSquare(-1);
            InvalidateBoardArea();
        });
    } catch (const std::future_error&) {
        // The application went away: nothing is left to show the move on.
    } catch (...) {
        // Whatever went wrong, the threads waiting for the animation go on.
    }
    GiveBoardBack(hold, bFlagLowered);
    return bMade;
}

} // namespace

bool AnimateMoveOnBoard(TChessProblem& problem, const TChessboard* from, const TMove& move, int pauseMs,
                        std::uint32_t generation, TDisplayedProblemBusy* busyToLower)
{
    return ShowMoveOnBoard(problem, from, move, pauseMs, generation, busyToLower, TShownMoveHold::Counted);
}

bool AnimateKeyMoveOnBoard(TChessProblem& problem, const TChessboard* from, const TMove& move, int pauseMs,
                           std::uint32_t generation, TDisplayedProblemBusy* busyToLower)
{
    return ShowMoveOnBoard(problem, from, move, pauseMs, generation, busyToLower, TShownMoveHold::FlagOnly);
}
