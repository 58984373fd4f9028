// The SH_DONTLETFIGUREUNBLOCK questions of Black's reply ordering about the
// black figures kept immobile: the search context lists them (and the black
// pieces immobile at the root), every position carries the list's current
// squares. Defined in blocking_figure_predicates.cpp.
#pragma once

#include "board/chessboard.h"

// On the position before the reply: 0, 1 or 2, how far the move from `from`
// to `to` frees a black piece immobile at the root that is not listed.
BYTE CheckBlockingFigureListForMove(const TChessboard& position, int from, int to);
// On the reply position: 1 when the reply put a black man into the way of a
// listed figure that can hardly move, else 0.
BYTE DoesMoveBlockListedFigure(const TChessboard& reply, int to);
// The same for the members whose make-move did not keep the reply position's
// list: an entry still on the reply's from-square is moved to its to-square
// in the reply position's list before it is looked at.
BYTE DoesMoveBlockListedFigureUpdatingList(TChessboard& reply, int to);
// SH_DONTLETFIGUREUNBLOCK is set and the square holds a listed figure.
bool IsBlockingFigureSquare(const TChessboard& position, int square);
