// Ratings of the pre-evaluation that the quicker-mate deepening compares when
// it looks for a queen manoeuvre against the lone king: the effect of a move,
// the spread of the king zone, and a black pawn no white man can stop.
#pragma once

#include "board/chessboard.h"

// A rating of the move from one square to the other.
BYTE RateMoveEffect(const TChessboard& board, int from, int to);
// The smaller of the numbers of distinct files and distinct ranks of the zone's squares.
BYTE CountDistinctZoneLines(const TChessboard& board);
// The square of a black pawn on ranks 1-4 that no white man can stop, else 255.
BYTE FindUnstoppableBlackPawnInLowerHalf(const TChessboard& board);
