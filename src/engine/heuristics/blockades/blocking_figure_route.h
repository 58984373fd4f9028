// Could a blocking figure of the unblock list get away from its home, toward the square White's last
// move left or toward another figure's home?
#pragma once

#include "board/chessboard.h"

// Could blocking figure i of the unblock list get away from its home square toward
// the square White's last move left, or toward the home of figure j? 0 or 1
// (engine/heuristics/blockades/blocking_figure_route.cpp; reads the context's homes and EFF flag).
BYTE TestBlockingFigureRoute(const TChessboard& board, int figure, int other);
