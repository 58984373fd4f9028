// The engine's answer in a free-play problem: one move for the side to move
// in the displayed position, played on the board (or, when the user has moved
// to another problem meanwhile, told in a box) and shown in the status text.
#pragma once

#include <atomic>

#include "app/solve_request.h"
#include "board/chessboard.h"


// The thread body; `displayed` is the position shown at the start, of which
// the thread chooses on a private copy.
void FreePlayMoveThread(TSolveRequest request, TChessboard* displayed);
