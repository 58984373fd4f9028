// Does White squeeze Black with quiet moves until every reply allows mate in one, or was Black's move
// its only one?
#pragma once

#include "board/chessboard.h"

// The squeeze and only-move tests (blocking_figure_squeeze.cpp): White keeps Black
// in a bind with quiet moves until every reply allows mate in one; the black move
// played from this position was all Black could do but slide to empty squares.
bool IsDoubtfulDontLetFigureUnblockB(TChessboard& board);
bool IsDoubtfulDontLetFigureUnblockC(const TChessboard& board, const TMove& move);
