// A move the engine chose, shown on the board: its from-square highlighted,
// then the move played on the displayed position, then the highlight gone.
// Called from solve threads; every change of the board is made by the
// user-interface thread.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;
class TDisplayedProblemBusy;

// Plays the move when `from` is still the displayed position of the current
// problem `problem`; otherwise plays it on that problem's shown position
// (so that the problem shows it when displayed again). The pauses are cut
// short when the solves are abandoned (the solve generation moved on). Lowers
// the busy mark it is given, if any, once the move is played (the solve
// threads pass the displayed problem's). An exception on the way is not passed
// on, and the board is always given back. True when the move was made.
//
// The move is counted among the shown moves from start to end: a defence
// search or a solve from a later position starts only after it, and the waits
// for the solves' end (the regression run's, the collection file's check) wait
// for it too. The defence search, the free-play move and the stored variants
// show their moves so.
bool AnimateMoveOnBoard(TChessProblem& problem, const TChessboard* from, const TMove& move, int pauseMs,
                        std::uint32_t generation, TDisplayedProblemBusy* busyToLower);

// The key that a solve of the whole problem or of a later position shows at
// its end: the same steps, but the key holds the board (its drags, clicks and
// right-click menu) only while it is being played, and is not counted among
// the shown moves.
// Once it stands, in the closing pause, the user may start the defence search
// (or make Black's move and start the next solve) at once; the solve thread
// itself still runs, and the waits for the solves' end wait for it.
bool AnimateKeyMoveOnBoard(TChessProblem& problem, const TChessboard* from, const TMove& move, int pauseMs,
                           std::uint32_t generation, TDisplayedProblemBusy* busyToLower);

// Plays the move on a copy of the problem's shown position in its board
// context and makes the result the problem's shown position (UI thread);
// null when the move is refused.
TChessboard* PlayOnShownPosition(TChessProblem& problem, const TMove& move);
