// The search for Black's defence in a position with Black to move: the reply
// that refutes the mate the stipulation still demands, or, when every reply is
// mated, the one that holds out longest. Shortcuts first (the only reply, the
// registers, the precalculated data), the engine's defence search only when
// they do not decide; the answer goes to the status text and is played on
// the board.
#pragma once

#include "app/solve_request.h"
#include "board/chessboard.h"

// The thread body; the problem is pending when it starts and leaves the
// pending sets on every way out. `displayed` is the position shown when the
// search was asked for (Black to move); the thread works on a private copy.
// bQuick: the plain start (F5); the more thorough one (Shift+F5) also asks
// every reply of the registers' lists.
void DefenceSearchThread(TSolveRequest request, TChessboard* displayed, bool bQuick);

