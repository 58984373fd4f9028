// The forced win of the black rook by a white queen: White plays checks and
// mate threats until the rook falls, within a budget of white moves.
#pragma once

#include "board/chessboard.h"

// White to move, n white moves left (the current one included): White wins
// the black rook (or is left with no black rook or queen to win) within them.
// False at once without a white queen or when a pause, reorder or stop of the
// solve concerns this thread. Uses the search context's next nodes.
bool CanWhiteWinBlackRook(TChessboard& position, WORD n);

// The same, answering the first white move that wins (its order key as
// ordered) in `winning`; the root of the search stores it for its caller.
bool FindWhiteMoveWinningBlackRook(TChessboard& position, WORD n, TMove& winning);

// Black to move: every legal reply leads to a win of the rook with one white
// move fewer. No legal reply: true when Black is mated, false when stalemated.
bool DoAllBlackRepliesLoseRook(TChessboard& position, WORD n);
