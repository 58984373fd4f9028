// White's checks whose checking man Black cannot simply take, without those
// that lead back to an earlier position of the line.
#pragma once

#include "board/chessboard.h"

// White to move: the checking moves (generator order) whose checking man Black
// cannot take (king steps only when they uncover a check; en passant captures
// of a double-stepped pawn counted) and after which the position is no
// retreat repetition. Black to move and not in check: the checks after a
// black pass, without the repetition filter; Black in check: none. Returns
// the count written to `out` (room for kMaxMoves).
BYTE ListUncapturableChecksWithoutRepetition(TChessboard& board, TMove* out);

// The same list without the repetition filter, for either side to move (Black
// not in check passes first; Black in check: none).
BYTE ListUncapturableChecks(TChessboard& board, TMove* out);
