// The single-move tests of the route filter (White's moves that stop a black
// man's step): which king steps uncover a white line piece onto a square, and
// is a pinning move refuted after all (whether a white move checks or pins is
// the board's, board/white_move_checks.h).
#pragma once

#include "board/chessboard.h"

// White king steps that leave the line between the king and the square when
// the squares between are empty and the first man behind the king is a white
// line piece of the line's kind: the steps to squares Black does not attack
// with the king lifted, never onto a white man (neither along the line);
// from, to and flags 0 written, the count answered. Steps file by file, a
// file's ranks upward.
BYTE ListWhiteKingMovesUnmaskingLine(const TChessboard& position, int file, int rank, TMove* out);

// A pinning move found by DoesWhiteMovePinBlackMan (board/white_move_checks.h)
// fails: with 14 plies left or more, the man next to the black king and its
// route square too, White's force thin
// (or the edge pattern of SH_KEEPKINGONTHEEDGE), the move discovering no
// check: the move is refused, it repeats an earlier position of the line, or
// a black king step next to the route square leaves White no route move but
// ones of key 1. Uses the search context's next nodes.
bool IsPinningMoveRefuted(TChessboard& position, const TMove& move, int manSquare, int routeSquare);
