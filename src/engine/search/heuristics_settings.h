// Capture and apply of the heuristics snapshot of a problem: they read and
// write the search context.
#pragma once

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// Fills every field from the position (which needs its search context); valid becomes 1,
// or -1 when the solve starts from a later position.
void CaptureFromPosition(THeuristicsSettings& settings, const TChessboard& position, BYTE bLaterPosition);
// Writes the settings into a position of the same problem; false (nothing written) when
// empty, when the position has no search context or problem, or when the problem's start
// position no longer has the captured squares.
bool ApplyToPosition(const THeuristicsSettings& settings, TChessboard& position);
