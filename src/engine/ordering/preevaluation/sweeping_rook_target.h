// Which black pawn can the sweeping white rook go after, and can Black defend it?
#pragma once

#include "board/chessboard.h"

// Under SH_SWEEPINGWHITEROOK: the black pawn the white rook can go after.
// Negative: minus the square of a pawn on the rook's own file; positive: the
// square of a pawn a lift along the rook's rank brings under attack; 0 none.
// Trials are made in the child slots and the node is left as it was, except
// that an invalid piece-square list gets its first rook entry refreshed.
signed char FindRookFilePawnTarget(TChessboard& board);

// Black to move after the rook move: some black move defends the pawn on the
// square, without the man that moved simply being lost or allowing a checking mate in two.
bool HasRookFilePawnEscape(TChessboard& board, int square);

// Black can bring a man to bear on the square without allowing a mate in
// one (White to move: after a white pass; false when White is in check).
bool CanBlackMeetThreatOnSquare(TChessboard& board, int square);
