// A move shown on the board from a solve or presentation thread: its from
// square lit, the move played on the displayed position, its to square lit,
// then the light gone. The threads sleep between the steps; every change of
// the board is made by the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/chessboard.h"

// Sleeps for ms milliseconds, cut short once the solves are abandoned (the
// window or the collection is going away: SolveGeneration moved on from generation).
void AnimationPause(int ms, std::uint32_t generation);

// Plays the move on a child of the displayed position and shows it, pausing
// pauseMs before and after. A move the make-move refuses leaves the displayed
// position as it was; so does a board the user changed during the first pause
// (another problem or position displayed). A made move brings the displayed
// problem's moves to redo in line. doneFlag, when given, is lowered once the
// move stands (or was refused). generation: SolveGeneration when the calling
// thread started; the pauses end early once it has moved on. True when the
// move was made. Never call it on the user-interface thread: it waits for it.
bool AnimateMoveOnBoard(const TMove& move, int pauseMs, std::atomic<bool>* doneFlag, std::uint32_t generation);
