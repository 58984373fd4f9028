// The solve of a position reached by moves made on the board, White to move:
// the shortest mate first, over a ladder of depths from one ply upward, each
// depth tried first from the problem's temporary register and then by the
// engine. The key found is shown in the status text and played on the board.
#pragma once

#include "app/solve_request.h"
#include "board/chessboard.h"

#include <string>

// The thread body; the problem is pending when it starts and leaves the
// pending sets on every way out. `displayed` is the position shown when the
// solve was asked for; the thread works on a private copy of it.
void SolveFromPositionThread(TSolveRequest request, TChessboard* displayed);

// A key that the temporary register knows, as the solve lists it: the move's text, then "+" when
// it checks and Black escapes, or "x" and the mate's grade when Black cannot; no other mark.
std::wstring RegisterKeyText(const TChessboard& position, const TMove& move);
