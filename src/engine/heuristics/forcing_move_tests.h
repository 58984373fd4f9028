// Forcing-move tests of the quicker-mate deepening whose depth is computed
// from the position: a white move that forces mate, the square between kings
// in opposition and a king move into opposition that forces mate.
#pragma once

#include "board/chessboard.h"

// White to move: after the move every black reply (a pass in one-colour play
// included) still leaves White the quicker mate within thirteen plies; a move
// that leaves Black no legal reply forces mate only when it gives check.
bool DoesMoveForceMate(TChessboard& position, const TMove& move);

// The square between the kings when they stand in opposition on a file or a
// rank (two squares apart), else 0 (a1 never lies between two kings).
int GetSquareBetweenOpposedKings(const TChessboard& position);

// With the kings at most three squares apart, a white king move into direct
// opposition forces mate.
bool HasMatingOppositionKingMove(TChessboard& position);
