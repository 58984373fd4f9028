// The cut-offs after Black's move that search, a step of their own beside
// White's post-move cuts: make-move (make_move_black.h) only reads the
// position and leaves these owed in the search context.
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"

// Settles what Black's make-move left owed on the position it made (`made`
// its result): the key-white-figure test of a king move, run on the position
// as the king's move left it (the heuristic switched off when no checking move
// leads anywhere new), then the mate test of the two-knights material rule
// (BLACK_MOVE_MATE_IMPOSSIBLE when it finds no mate; otherwise the steps of
// make-move that waited for it). Nothing owed: `made` as it is.
TMakeMoveResult ApplyOwedBlackMoveCuts(TChessboard& position, const TMove& move, TMakeMoveResult made);
