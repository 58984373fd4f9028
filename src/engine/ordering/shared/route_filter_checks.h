// The single-move tests of the route filter (White's moves that stop a black
// man's step): which king steps uncover a white line piece onto a square, and
// is a pinning move refuted after all (whether a white move checks or pins is
// the board's, board/white_move_checks.h).
#pragma once

#include "board/chessboard.h"
#include "engine/heuristics/predicates/heuristic_services_hook.h"

// White king steps that leave the line between the king and the square when
// the squares between are empty and the first man behind the king is a white
// line piece of the line's kind: the steps to squares Black does not attack
// with the king lifted, never onto a white man (neither along the line);
// from, to and flags 0 written, the count answered. Steps file by file, a
// file's ranks upward.
BYTE ListWhiteKingMovesUnmaskingLine(const TChessboard& position, int file, int rank, TMove* out);
