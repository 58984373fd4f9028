/*
 * Steps a move across the board from a worker thread: AnimateMoveOnBoard hands each change of the
 * window to RunOnUiThread and sleeps in AnimationPause between those calls. The position pointer
 * taken in the first step is compared again in the second, which is how a board changed during the
 * pause is noticed. TAnimationScope keeps the shared animation marks up for as long as the steps
 * run.
 */
#include "app/board_animation.h"

#include <chrono>
#include <thread>

#include "app/displayed_problem.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/ui_dispatch.h"

namespace {

// Plays the move on a child of the shown position and shows it (UI thread);
// true when made.
bool PlayAndShow(TChessboard& shown, const TMove& move)
{
    TChessboard* child = PlayOnChild(shown, move);
    if (child == nullptr)
        return false;
    SetDisplayedPosition(child, false, false);
    SyncRedoMovesWithMove(move, -1);
    return true;
}

// Lowers the animation marks on every way out, a throwing step included.
struct TAnimationScope {
    // The counter goes up before the flag and comes down after it, so while this scope holds the
    // flag up the counter is above zero.
    TAnimationScope()
    {
        ++BoardAnimationCounter;
        BoardAnimationFlag = true;
    }
    ~TAnimationScope()
    {
        BoardAnimationFlag = false;
        --BoardAnimationCounter;
    }
};

} // namespace

void AnimationPause(int ms, std::uint32_t generation)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeping in 10 ms slices lets a change of SolveGeneration end the wait within about one
    // slice.
    while (std::chrono::steady_clock::now() < end && SolveGeneration.load() == generation)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool AnimateMoveOnBoard(const TMove& move, int pauseMs, std::atomic<bool>* doneFlag, std::uint32_t generation)
{
    bool bMade = false;
    try {
        const TAnimationScope scope;
        TChessboard* shown = nullptr;
        RunOnUiThread([&] {
            shown = DisplayedPosition.load();
            HighlightedSquare = static_cast<std::int8_t>(move.from);
            RepaintMainWindow(false);
        });
        AnimationPause(pauseMs, generation);
        RunOnUiThread([&] {
            HighlightedSquare = static_cast<std::int8_t>(move.to);
            if (shown != nullptr && DisplayedPosition.load() == shown)
                bMade = PlayAndShow(*shown, move);
            if (doneFlag != nullptr)
                doneFlag->store(false);
            BoardAnimationFlag = false;
            RepaintMainWindow(false);
            RequestMenuRefresh();
        });
        AnimationPause(pauseMs, generation);
        RunOnUiThread([&] {
            // Another highlight set during the closing pause is left alone.
            if (HighlightedSquare == static_cast<std::int8_t>(move.to))
                HighlightedSquare = -1;
            RepaintMainWindow(false);
        });
    } catch (...) {
        // The window went away meanwhile (a dropped call): nothing is left to show.
        if (doneFlag != nullptr)
            doneFlag->store(false);
    }
    return bMade;
}
