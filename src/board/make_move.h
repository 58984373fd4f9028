// The board's own make-moves, for play outside the search: the games of a
// collection, moves set up on the board, variants written with their check
// and mate marks. They are the search's make-move (board/make_move_core.h)
// without any of its hooks: the board update only, no search context read or
// written (no restriction lists, capture records or repetition entries), no
// heuristic switch and no cut-off; on a position outside any problem and
// search they make exactly the search's moves.
#pragma once

#include "board/chessboard.h"

// Answers of Black's make-move: refused, made, or made but White can no longer
// force mate after it (a cut-off of the search's hooks).
enum : BYTE {
    BLACK_MOVE_REFUSED = 0,
    BLACK_MOVE_MADE = 1,
    BLACK_MOVE_MATE_IMPOSSIBLE = 255,
};

// The caller copied the position into the child and set the child's parent;
// the move's fourth byte receives the en passant flag. 1 made; 0 refused
// (illegal, or barred by the one-colour play of the position or a marked pawn).
BYTE MakePlainWhiteMove(TChessboard& board, TMove& move);
BYTE MakePlainBlackMove(TChessboard& board, TMove& move);
