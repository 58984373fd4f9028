// The short searches of the quicker-mate deepening that ask whether one white
// move forces mate: a given move, and a king move into direct opposition.
// Both play on the context's child slots and leave the position as it was.
#pragma once

#include "board/chessboard.h"

// White to move: after the move every black reply (a pass in one-colour play
// included) still leaves White the quicker mate within thirteen plies; a move
// that leaves Black no legal reply forces mate only when it gives check.
bool DoesMoveForceMate(TChessboard& position, const TMove& move);

// With the kings at most three squares apart, a white king move into direct
// opposition forces mate.
bool HasMatingOppositionKingMove(TChessboard& position);
