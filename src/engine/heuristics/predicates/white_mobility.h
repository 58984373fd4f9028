// How many white men can move: White's mobility as the automatic choice's
// relaxation and the mobility tests ask it, with the men a blockade keeps in
// place left out.
#pragma once

#include "board/chessboard.h"

// The white men that have a legal move (with Black to move, after Black's
// pass; 0 when Black is to move in check). A man in front of a black pawn
// next to a listed blocking figure, or whose only move goes onto a listed
// figure that cannot move and that Black defends, is not counted.
BYTE CountMobileWhiteMen(TChessboard& board);
