// Tests of which black men can move, kept with the ordering's predicates.
#pragma once

#include "board/chessboard.h"

// True when the one black man with a legal move is a rook or a queen and the
// black king has no free, unattacked square next to it (the count is taken
// after a White pass when White is to move).
bool IsOnlyBlackRookOrQueenMobile(TChessboard& position);
