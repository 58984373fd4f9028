// The inner nodes of the search for a White manoeuvre toward the search
// context's tracked square: White wins once a move gives a decisive check or
// leaves every black reply a quick mate.
#pragma once

#include "board/chessboard.h"

// White to move, `depth` White moves still allowed. False at once without a
// tracked square or when a request of the scheduler concerns this branch.
bool SearchKeySquareManoeuvre(TChessboard& board, int depth);

// The same node whose black replies also fail when the watched black pawn moves
// and White does not mate at once.
bool SearchKeySquareManoeuvreWatched(TChessboard& board, int depth);
