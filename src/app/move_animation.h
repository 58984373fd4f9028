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
// on, and the animation counter is always lowered. True when the move was made.
bool AnimateMoveOnBoard(TChessProblem& problem, const TChessboard* from, const TMove& move, int pauseMs,
                        std::uint32_t generation, TDisplayedProblemBusy* busyToLower);

// Plays the move on a copy of the problem's shown position in its board
// context and makes the result the problem's shown position (UI thread);
// null when the move is refused.
TChessboard* PlayOnShownPosition(TChessProblem& problem, const TMove& move);
